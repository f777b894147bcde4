/*
 * Feeds timed states into a view state buffer and compares what it shows at a chosen local time.
 * The table cases push their arrivals in the listed order, sample once and check position,
 * rotation and velocity, covering blending, jumps, late or repeated states and extrapolation. A
 * separate test uses a buffer of two states to check which ones are dropped.
 */
#include "platform/net/view_state_buffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/test_name.h"

namespace {

using platform::ViewStateBuffer;
using wire::relay::ViewState;

// The view id is 1 throughout, as the buffer holds the states of a single view and the tests do
// not compare the id.
ViewState At(float x, float y, float rotation = 0, wire::Vec2 velocity = {}) {
  return ViewState{1, {x, y}, rotation, velocity};
}

// The first time is on the sender's clock and the second on the local one. The smallest difference
// between them sets the clock offset: with 0 to 10 and 50 to 90 the offset stays 10, so local 135
// still shows sender time 25.
struct Arrival {
  int64_t sentAtMs;
  double arrivedAtMs;
  ViewState state;
};

struct BufferCase {
  std::string name;
  std::vector<Arrival> arrivals;
  double shownAtMs;           // local clock
  // Empty when the buffer should have nothing to show. For velocity {10, 0} from time 0, local 160
  // is sender time 50, hence x = 10 * 0.05 = 0.5; at local 2000 the extrapolation has stopped
  // after 150 ms, hence 1.5.
  std::optional<ViewState> expected;
};

// Senders stamp from 0; the first state arrives 10 ms after it was sent, and the buffer shows
// 100 ms behind: at local time T it shows the sender's T - 110.
const std::vector<BufferCase> kCases = {
    {"nothing before the first state", {}, 500, std::nullopt},
    {"the first state alone, before its time", {{0, 10, At(1, 1)}}, 20, At(1, 1)},
    {"halfway between two states", {{0, 10, At(0, 0)}, {50, 60, At(2, 2)}}, 135, At(1, 1)},
    {"a quarter of the way", {{0, 10, At(0, 0)}, {100, 110, At(2, 0)}}, 135, At(0.5f, 0)},
    {"the rotation the short way round", {{0, 10, At(0, 0, 350)}, {50, 60, At(0, 0, 10)}}, 135, At(0, 0, 360)},
    {"the velocity blended too", {{0, 10, At(0, 0, 0, {0, 2})}, {50, 60, At(0, 0, 0, {0, 4})}}, 135,
     At(0, 0, 0, {0, 3})},
    {"a late arrival keeps the clock of the quickest",
     {{0, 10, At(0, 0)}, {50, 90, At(2, 0)}}, 135, At(1, 0)},
    {"states that came out of order", {{50, 60, At(2, 4)}, {0, 10, At(0, 0)}}, 135, At(2, 4)},
    {"a repeat of a kept state is ignored", {{0, 10, At(0, 0)}, {50, 60, At(2, 0)}, {50, 61, At(9, 9)}}, 135,
     At(1, 0)},
    {"a jump stays at the earlier state until the later one's time",
     {{0, 10, At(0, -6)}, {50, 60, At(0, 6)}}, 140, At(0, -6)},
    {"a jump lands at the later state at its time", {{0, 10, At(0, -6)}, {50, 60, At(0, 6)}}, 160, At(0, 6)},
    {"past the newest state it goes on along its velocity", {{0, 10, At(0, 0, 0, {10, 0})}}, 160,
     At(0.5f, 0, 0, {10, 0})},
    {"far past the newest state it stops after the extrapolation limit", {{0, 10, At(0, 0, 0, {10, 0})}}, 2000,
     At(1.5f, 0, 0, {10, 0})},
};

void PrintTo(const BufferCase& c, std::ostream* out) { *out << c.name; }

class ViewStateBufferTest : public ::testing::TestWithParam<BufferCase> {};

TEST_P(ViewStateBufferTest, ShowsTheViewWhereItWasOneDelayAgo) {
  ViewStateBuffer buffer;
  for (const Arrival& arrival : GetParam().arrivals) buffer.Push(arrival.sentAtMs, arrival.arrivedAtMs, arrival.state);
  const std::optional<ViewState> shown = buffer.Sample(GetParam().shownAtMs);
  ASSERT_EQ(shown.has_value(), GetParam().expected.has_value());
  // Both are empty here, since the assertion above has compared them; going on would dereference
  // an empty optional.
  if (!shown) return;
  const ViewState& expected = *GetParam().expected;
  EXPECT_NEAR(shown->position.x, expected.position.x, 1e-4);
  EXPECT_NEAR(shown->position.y, expected.position.y, 1e-4);
  // Compared as a plain number, not modulo a full turn: halfway from 350 to 10 the short way must
  // give 360, not 0.
  EXPECT_NEAR(shown->rotation, expected.rotation, 1e-4);
  EXPECT_NEAR(shown->velocity.x, expected.velocity.x, 1e-4);
  EXPECT_NEAR(shown->velocity.y, expected.velocity.y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewStateBufferTest, ::testing::ValuesIn(kCases), test_support::CaseName());

TEST(ViewStateBufferCapacityTest, KeepsOnlyTheNewestStates) {
  // The first value is the 100 ms delay and the last is the capacity of two states.
  ViewStateBuffer buffer(ViewStateBuffer::Tuning{100, 150, 3.0f, 2});
  buffer.Push(0, 10, At(0, 0));
  buffer.Push(50, 60, At(1, 0));
  // The third state pushes out the one sent at 0. Sampling at 110 asks for sender time 110 - 10 -
  // 100 = 0, which is now before the oldest kept state, sent at 50, so x is 1.
  buffer.Push(100, 110, At(2, 0));
  // The oldest is gone: before the kept ones the view shows the oldest kept.
  EXPECT_NEAR(buffer.Sample(110)->position.x, 1.0f, 1e-4);
  // And a state older than every kept one is no use any more.
  buffer.Push(25, 35, At(7, 7));
  EXPECT_NEAR(buffer.Sample(110)->position.x, 1.0f, 1e-4);
}

}  // namespace
