/*
 * Applies JSON bodies to a ServerClock through ApplyClockRequest and reads the clock back. A body
 * carries either an offset from real time or the moment the clock should show. Refusals arrive as
 * BadRequest, and the clock must then be left as it was.
 */
#include "server/http/clock_request.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/http/bad_request.h"
#include "support/test_name.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

TEST(ClockRequestTest, OffsetSetsHowFarTheClockRunsAhead) {
  ServerClock clock;
  ApplyClockRequest(clock, R"({"offset_seconds": 90000})");
  EXPECT_EQ(clock.Offset(), std::chrono::system_clock::duration(90000s));
  // On the same clock as before: the new offset replaces the old one. Adding them would give
  // 89399.5 s, not -600.5 s. The negative sign and the half second both have to survive.
  ApplyClockRequest(clock, R"({"offset_seconds": -600.5})");
  EXPECT_EQ(clock.Offset(), std::chrono::system_clock::duration(-600500ms));
}

TEST(ClockRequestTest, UnixSecondsSetWhatTheClockReadsNow) {
  ServerClock clock;
  ApplyClockRequest(clock, R"({"unix_seconds": 1798081200})");
  const auto reading = std::chrono::system_clock::to_time_t(clock.Now());
  // The clock goes on running after it is set, so the reading may be a little later than the
  // request, but not earlier.
  EXPECT_GE(reading, 1798081200);
  EXPECT_LE(reading, 1798081200 + 5);
}

struct BadBody {
  const char* name;
  const char* body;
  const char* message;
};

class ClockRequestBadBodyTest : public ::testing::TestWithParam<BadBody> {};

TEST_P(ClockRequestBadBodyTest, IsRefusedAndTheClockKeepsItsOffset) {
  ServerClock clock;
  // An offset other than zero, so that resetting the clock would be noticed as well as applying
  // the bad body.
  clock.SetOffset(42s);
  try {
    ApplyClockRequest(clock, GetParam().body);
    // Reached if nothing was thrown. An exception of another type is not caught below and fails
    // the test too.
    FAIL() << "accepted " << GetParam().body;
  } catch (const BadRequest& error) {
    EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
  }
  EXPECT_EQ(clock.Offset(), std::chrono::system_clock::duration(42s));
}

// 7258118400 is the first second after 2199, so it checks the upper limit exactly, as -1 does the
// lower. 1e300 is far more than a clock duration can hold, so it must be refused before it is
// converted to one.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ClockRequestBadBodyTest,
    ::testing::Values(BadBody{"UnquotedKey", "{offset_seconds: 1}", "not JSON"},
                      BadBody{"Empty", "", "not JSON"},
                      BadBody{"Array", "[1]", "exactly one of"},
                      BadBody{"EmptyObject", "{}", "exactly one of"},
                      BadBody{"UnknownKey", R"({"offset": 1})", "exactly one of"},
                      BadBody{"BothKeys", R"({"offset_seconds": 1, "unix_seconds": 2})", "exactly one of"},
                      BadBody{"OffsetAsText", R"({"offset_seconds": "1"})", "\"offset_seconds\" must be a number"},
                      BadBody{"UnixSecondsNull", R"({"unix_seconds": null})", "\"unix_seconds\" must be a number"},
                      BadBody{"Before1970", R"({"unix_seconds": -1})", "outside the years 1970 to 2199"},
                      BadBody{"After2199", R"({"unix_seconds": 7258118400})", "outside the years 1970 to 2199"},
                      BadBody{"OffsetBeyond2199", R"({"offset_seconds": 1e300})", "outside the years 1970 to 2199"}),
    test_support::CaseName());

}  // namespace
}  // namespace server
