#include <gtest/gtest.h>

#include <string>

#include "support/newcomer_run.h"
#include "support/test_name.h"

namespace {

using test_support::NewcomerTap;

constexpr uint64_t kSeeds = 20;
constexpr double kFairFallSeconds = 10;

struct NewcomerCase {
  std::string name;
  test_support::NewcomerPlan plan;
};

class FairFallScenario : public ::testing::TestWithParam<NewcomerCase> {};

// A newcomer taps a steering key for half a second (as play begins, or a little later) and then lets
// the ball go. The ball may roll off its start land, but it must come down on a row below it rather
// than fall the whole shaft onto the floor's spikes within seconds. Over 20 seeds, as many layouts of
// the rows.
TEST_P(FairFallScenario, NoSeedDropsTheBallOntoTheFloorSoonAfterTheTap) {
  const NewcomerCase& c = GetParam();
  int ended = 0;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    const test_support::NewcomerGame game = test_support::PlayNewcomer(seed, c.plan);
    ended += game.ended;
    EXPECT_FALSE(game.onFloor && game.afterTap <= kFairFallSeconds)
        << "seed " << seed << ": on the floor " << game.afterTap << " s after the tap, at x " << game.endX;
  }
  // A hands-off ball ends in the spikes somewhere; a run that never ends would hide a stuck field.
  EXPECT_EQ(ended, static_cast<int>(kSeeds));
}

INSTANTIATE_TEST_SUITE_P(Taps, FairFallScenario,
                         ::testing::Values(NewcomerCase{"half a second right", {.tap = NewcomerTap::Right}},
                                           NewcomerCase{"half a second left", {.tap = NewcomerTap::Left}},
                                           NewcomerCase{"right a second into play", {.tap = NewcomerTap::Right, .tapAfter = 1}},
                                           NewcomerCase{"left a second into play", {.tap = NewcomerTap::Left, .tapAfter = 1}},
                                           NewcomerCase{"no tap at all", {}}),
                         test_support::CaseName());

}  // namespace
