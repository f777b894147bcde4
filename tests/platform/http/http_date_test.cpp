#include "platform/http/http_date.h"

#include <gtest/gtest.h>

#include "support/test_name.h"

namespace platform {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

struct DateCase {
  const char* name;
  const char* text;
  sys_seconds time;
};

class ParseHttpDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ParseHttpDateTest, ReadsTheClockReadingAsUtc) {
  const std::optional<sys_seconds> parsed = ParseHttpDate(GetParam().text);
  ASSERT_TRUE(parsed) << GetParam().text;
  EXPECT_EQ(*parsed, GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, ParseHttpDateTest,
    ::testing::Values(
        DateCase{"DecemberMorning", "Wed, 23 Dec 2026 03:00:00 GMT", sys_days{2026y / December / 23} + 3h},
        DateCase{"UnixEpoch", "Thu, 01 Jan 1970 00:00:00 GMT", sys_days{1970y / January / 1}},
        DateCase{"LeapDaysLastSecond", "Thu, 29 Feb 2024 23:59:59 GMT",
                 sys_days{2024y / February / 29} + 23h + 59min + 59s},
        DateCase{"YearOne", "Mon, 01 Jan 0001 00:00:00 GMT", sys_days{year{1} / January / 1}},
        DateCase{"Year9999", "Fri, 31 Dec 9999 12:34:56 GMT", sys_days{9999y / December / 31} + 12h + 34min + 56s}),
    test_support::CaseName());

struct RejectCase {
  const char* name;
  const char* text;
};

class ParseHttpDateRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ParseHttpDateRejectTest, GivesNothing) { EXPECT_FALSE(ParseHttpDate(GetParam().text)) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(Texts, ParseHttpDateRejectTest,
                         ::testing::Values(RejectCase{"Empty", ""}, RejectCase{"Number", "0"},
                                           RejectCase{"NoZone", "Wed, 23 Dec 2026 03:00:00"},
                                           RejectCase{"AnotherZoneName", "Wed, 23 Dec 2026 03:00:00 UTC"},
                                           RejectCase{"WrongDayOfTheWeek", "Thu, 23 Dec 2026 03:00:00 GMT"},
                                           RejectCase{"MissingSpace", "Wed,23 Dec 2026 03:00:00 GMT"},
                                           RejectCase{"OneDigitDay", "Wed, 3 Dec 2026 03:00:00 GMT"},
                                           RejectCase{"WrongCase", "wed, 23 dec 2026 03:00:00 GMT"},
                                           RejectCase{"Rfc850Form", "Wednesday, 23-Dec-26 03:00:00 GMT"},
                                           RejectCase{"AsctimeForm", "Wed Dec 23 03:00:00 2026"},
                                           RejectCase{"NoSuchDay", "Fri, 30 Feb 2024 00:00:00 GMT"},
                                           RejectCase{"NoSuchMonth", "Wed, 23 Dex 2026 03:00:00 GMT"},
                                           RejectCase{"Hour24", "Wed, 23 Dec 2026 24:00:00 GMT"},
                                           RejectCase{"Minute60", "Wed, 23 Dec 2026 03:60:00 GMT"},
                                           RejectCase{"LeapSecond", "Wed, 23 Dec 2026 03:00:60 GMT"},
                                           RejectCase{"Year0", "Sat, 01 Jan 0000 00:00:00 GMT"},
                                           RejectCase{"TrailingSpace", "Wed, 23 Dec 2026 03:00:00 GMT "},
                                           RejectCase{"SignInANumber", "Wed, 2+ Dec 2026 03:00:00 GMT"}),
                         test_support::CaseName());

}  // namespace
}  // namespace platform
