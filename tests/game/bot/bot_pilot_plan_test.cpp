#include "game/bot/bot_pilot_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/test_name.h"

namespace game {
namespace {

constexpr float kRadius = 0.35f;  // the ball's
constexpr float kFall = 9.81f * 0.8f;
// What touching a land's spike or card takes: the game's colliders are this wide each side.
constexpr float kSpikeHalfWidth = 0.34f;
constexpr float kCardHalfWidth = 0.18f;
// A shaft 10.4 wide whose spikes hurt from 13.8 up and from -17.7 down: the heights the cases below
// call high up and low lie outside the band the autopilot keeps to in it.
constexpr BotShaft kShaft{.left = -5.2f, .right = 5.2f, .topSpikes = 13.8f, .bottomSpikes = -17.7f};

BotLand Land(float left, float right, float top) {
  BotLand land;
  land.left = left;
  land.right = right;
  land.top = top;
  return land;
}

BotLand WithCoin(BotLand land, float x) {
  land.coin = x;
  return land;
}

BotLand WithSpike(BotLand land, float x) {
  land.spike = BotSpan{x - kSpikeHalfWidth, x + kSpikeHalfWidth};
  return land;
}

BotLand WithRedCard(BotLand land, float x) {
  land.card = BotSpan{x - kCardHalfWidth, x + kCardHalfWidth};
  land.redCard = true;
  return land;
}

BotLand WithGoal(BotLand land, float x) {
  land.goal = x;
  return land;
}

BotLand WithNet(BotLand land, float left, float right) {
  land.net = BotSpan{left, right};
  return land;
}

// A ball standing still on a land whose top is at `top`.
BotView StandingAt(float x, float top, std::vector<BotLand> lands) {
  BotView view;
  view.shaft = kShaft;
  view.ballRadius = kRadius;
  view.fall = kFall;
  view.ball = {x, top + kRadius};
  view.lands = std::move(lands);
  return view;
}

// A ball falling straight down at (x, y).
BotView FallingAt(float x, float y, std::vector<BotLand> lands) {
  BotView view;
  view.shaft = kShaft;
  view.ballRadius = kRadius;
  view.fall = kFall;
  view.ball = {x, y};
  view.velocity = {0, -3};
  view.lands = std::move(lands);
  return view;
}

struct PlanCase {
  std::string name;
  BotView view;
  float from;  // the target must lie in [from, to]
  float to;
};

class PlanTargetTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTargetTest, HeadsWhereItShould) {
  const PlanCase& c = GetParam();
  const float target = PlanTargetX(c.view);
  EXPECT_GE(target, c.from) << c.name;
  EXPECT_LE(target, c.to) << c.name;
}

// A plain land wide enough under the ball's row that dropping off anywhere is harmless.
const BotLand kFloor = Land(-5, 5, -2);

INSTANTIATE_TEST_SUITE_P(
    Situations, PlanTargetTest,
    ::testing::Values(
        PlanCase{"a coin on its own land is fetched", StandingAt(0, 0, {WithCoin(Land(-2, 2, 0), 1.2f), kFloor}), 1.1f,
                 1.3f},
        PlanCase{"a coin behind a spike is left alone",
                 StandingAt(-2, 0, {WithSpike(WithCoin(Land(-3, 3, 0), 2), 0), kFloor}), -3, -0.8f},
        PlanCase{"a ball inside a spike's reach backs off the near side",
                 StandingAt(0.6f, 0, {WithSpike(Land(-3, 3, 0), 0), kFloor}), 0.9f, 3},
        PlanCase{"with nothing better it waits where it is", StandingAt(0.3f, 0, {Land(-2, 2, 0), kFloor}), 0.2f, 0.4f},
        PlanCase{"low in the shaft it keeps clear of the edges",
                 StandingAt(0.95f, -8, {Land(-1, 1, -8), Land(-5, 5, -10)}), -0.6f, 0.6f},
        PlanCase{"high up it rolls off an edge", StandingAt(0, 9.65f, {Land(-1, 1, 9.65f), Land(-5, 5, 7.65f)}), -6, 6},
        PlanCase{"high up it takes the edge that does not drop onto a spike",
                 StandingAt(0, 9.65f,
                            {Land(-1, 1, 9.65f), WithSpike(Land(-2.5f, -0.5f, 7.65f), -1.5f), Land(0.5f, 2.5f, 7.65f)}),
                 1.2f, 6},
        PlanCase{"it drops off the edge above a goal",
                 StandingAt(0, 2, {Land(-1, 1, 2), Land(-2.5f, -1.5f, 0), WithGoal(Land(1.5f, 2.5f, 0), 2), kFloor}),
                 1.2f, 6},
        PlanCase{"it drops off the edge above a coin",
                 StandingAt(0, 2, {Land(-1, 1, 2), WithCoin(Land(-2.5f, -1.5f, 0), -2), Land(1.5f, 2.5f, 0), kFloor}),
                 -6, -1.2f},
        PlanCase{"a goal on its land is rolled into", StandingAt(-1, 0, {WithGoal(Land(-2, 2, 0), 1), kFloor}), 0.9f,
                 1.1f},
        PlanCase{"it does not roll through a goal's back net",
                 StandingAt(1.5f, 0, {WithGoal(WithNet(Land(-2, 2, 0), 0.4f, 0.8f), 0), kFloor}), 0.8f, 2},
        PlanCase{"in the air it comes down where a goal's net leaves a way off",
                 FallingAt(2, 3, {Land(-1, 1.5f, 0), WithNet(Land(2.5f, 5.9f, 0), 2.6f, 2.7f), Land(-6, 6, -2)}), -1,
                 1.5f},
        PlanCase{"in the air it comes down on a land rather than past the last row",
                 FallingAt(0, -9, {Land(-3, -1, -12)}), -3, -1}),
    test_support::CaseName());

// The walls and spikes are the shaft's, as the view tells them. High up, on a land that ends 0.4 short
// of the right wall of the usual shaft, the ball cannot drop off that end and heads for the far one;
// where the wall stands farther off the near end is a way down.
TEST(PlanTargetTest, TheShaftsWallsAndSpikesComeFromTheView) {
  BotView view = StandingAt(4, 9.65f, {Land(-1, 4.8f, 9.65f), Land(-3, 3, 7.65f), Land(5.5f, 6.5f, 7.65f)});
  EXPECT_LT(PlanTargetX(view), -1) << "no way off beside the wall";
  view.shaft.right = 7;
  EXPECT_GT(PlanTargetX(view), 4.8f) << "off the near end";
  // The same land far below the top spikes of a taller shaft is worth waiting on.
  view.shaft = kShaft;
  view.shaft.topSpikes = 23.8f;
  const float target = PlanTargetX(view);
  EXPECT_GE(target, 3.5f);
  EXPECT_LE(target, 4.3f);
}

// Coming down on the middle of this land would touch what stands there.
TEST(PlanTargetTest, InTheAirItKeepsClearOfWhatEndsOrFreezesTheGame) {
  for (BotLand land : {WithSpike(Land(-2, 2, 0), 0), WithRedCard(Land(-2, 2, 0), 0)}) {
    const float target = PlanTargetX(FallingAt(0, 3, {land, Land(-6, 6, -2)}));
    EXPECT_GT(std::abs(target), 0.9f) << "spike " << land.spike.has_value();
  }
}

TEST(PlanTargetTest, InTheBandItWaitsRatherThanDropOntoPlainLand) {
  const float target =
      PlanTargetX(StandingAt(0, 2, {Land(-1, 1, 2), Land(-2.5f, -1.5f, 0), Land(1.5f, 2.5f, 0), kFloor}));
  EXPECT_GE(target, -0.6f);
  EXPECT_LE(target, 0.6f);
}

struct SteerCase {
  std::string name;
  float x;
  float vx;
  float target;
  engine::KeyCode key;
};

class SteerKeyTest : public ::testing::TestWithParam<SteerCase> {};

TEST_P(SteerKeyTest, PicksTheKey) {
  const SteerCase& c = GetParam();
  EXPECT_EQ(SteerKey(c.x, c.vx, c.target), c.key) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteerKeyTest,
    ::testing::Values(SteerCase{"still at the target", 1, 0, 1, engine::KeyCode::None},
                      SteerCase{"target to the right", 0, 0, 2, engine::KeyCode::D},
                      SteerCase{"target to the left", 0, 0, -2, engine::KeyCode::A},
                      SteerCase{"rushing at a near target brakes", 0, 3, 0.3f, engine::KeyCode::A},
                      SteerCase{"drifting past the target steers back", 1, -1, 1, engine::KeyCode::D},
                      SteerCase{"already at a fair speed towards a far target coasts", 0, 3.5f, 5,
                                engine::KeyCode::None}),
    test_support::CaseName());

}  // namespace
}  // namespace game
