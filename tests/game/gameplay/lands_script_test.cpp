/*
 * Checks how LandsScript lays out the lands of a row, brings the row round at the top, turns its
 * goals and leaves the work to the master client online. Most tests feed chosen draws through
 * Call_GenerateLandLocate_RPC, one list entry per land, and read positions and active flags back
 * from the Row that MakeRow returned. The first draw shows or hides a land, the second chooses its
 * goal and the third a feature, which also depends on the controller's TotalProgress. Tests that
 * need features therefore run a playing controller up to the level first.
 */
#include "game/gameplay/lands_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/gameplay_fixture.h"
#include "platform/net/backend_listener.h"
#include "platform/net/net_player.h"
#include "platform/net/room_entry.h"
#include "platform/net/scripted_backend.h"
#include "support/test_name.h"

namespace game {
namespace {

using testing::GameplayFixture;
using testing::Land;
using testing::Row;

constexpr size_t kNoFeature = 0;

class LandsTest : public GameplayFixture {
 protected:
  // With no speed a row never rises, so a change of height can only come from being brought round.
  static LandsScript::SceneData Still() {
    LandsScript::SceneData data;
    data.speed = 0;
    return data;
  }

  // One land shown with these draws and no extra spacing.
  static void Apply(Row& row, int32_t first, int32_t second, int32_t third) {
    // Each list must have one entry per land, as a layout of another length is dropped.
    const size_t n = row.lands.size();
    row.script->Call_GenerateLandLocate_RPC(std::vector<int32_t>(n, first), std::vector<int32_t>(n, second),
                                            std::vector<int32_t>(n, third), std::vector<float>(n, 0));
  }

  // The container child that shows, or kNoFeature.
  static size_t ShownFeature(const Land& land) {
    // ActiveSelf ignores the parents, so a feature counts here even while its land is hidden.
    for (size_t k = 1; k <= 3; ++k) {
      if (land.feature[k]->ActiveSelf()) return k;
    }
    return kNoFeature;
  }

  // A game whose speed ramp runs, so that TotalProgress grows by 0.001 a frame.
  GameControllerScript& PlayingController() {
    GameControllerScript& controller = Controller();
    RunFrames(1);
    controller.PlayGame();
    return controller;
  }

  // The speed ramp must be running, since progress is all that ends the loop. At 0.001 a frame,
  // one whole level takes about 1000 frames.
  void RunUntilTotalProgress(const GameControllerScript& controller, float atLeast) {
    while (controller.TotalProgress() < atLeast) RunFrames(1);
  }
};

// goalShown and feature are compared only when landShown is true.
struct DrawCase {
  int32_t first;
  int32_t second;
  int32_t third;
  bool landShown;
  bool goalShown;
  size_t feature;
};

// With every feature unlocked, the draws alone decide.
TEST_F(LandsTest, DrawsDecideLandGoalAndFeature) {
  // The rows sit on both sides of each limit. A first draw of 50 hides the land and 51 shows it; a
  // second draw of 95 leaves room for a feature and 96 brings the goal. Third draws 0 to 5 give
  // feature 2, 6 to 8 feature 1, 9 and 10 feature 3, and 11 nothing. In {99, 99, 5} the goal wins,
  // although 5 alone would give feature 2.
  const DrawCase cases[] = {
      {0, 99, 0, false, false, kNoFeature}, {50, 99, 0, false, false, kNoFeature},
      {51, 0, 99, true, false, kNoFeature}, {51, 95, 0, true, false, 2},
      {51, 96, 0, true, true, kNoFeature},  {99, 99, 5, true, true, kNoFeature},
      {51, 0, 5, true, false, 2},           {51, 0, 6, true, false, 1},
      {51, 0, 8, true, false, 1},           {51, 0, 9, true, false, 3},
      {51, 0, 10, true, false, 3},          {51, 0, 11, true, false, kNoFeature},
  };
  Row row = MakeRow(1, Still());
  // 7 is the highest unlock level, so no feature is held back by progress.
  RunUntilTotalProgress(PlayingController(), 7);
  Land& land = row.lands[0];
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "draws " << c.first << ", " << c.second << ", " << c.third);
    // Start from the opposite of what is expected, with a green goal, a disarmed trigger and a
    // leftover feature, so that a layout that changes nothing cannot pass.
    land.land->SetActive(!c.landShown);
    land.trigger->SetActive(false);  // scored in an earlier pass
    land.goal->GetComponent<engine::SpriteRenderer>()->SetColor({0, 1, 0, 1});
    land.feature[3]->SetActive(true);
    Apply(row, c.first, c.second, c.third);
    EXPECT_EQ(land.land->ActiveSelf(), c.landShown);
    if (!c.landShown) continue;
    EXPECT_EQ(land.goal->ActiveSelf(), c.goalShown);
    EXPECT_EQ(ShownFeature(land), c.feature);
    EXPECT_TRUE(land.trigger->ActiveSelf()) << "the goal trigger is armed again";
    // The trigger is a child of the goal, so it is armed each time but takes effect only when the
    // goal shows.
    EXPECT_EQ(land.trigger->ActiveInHierarchy(), c.goalShown);
    if (c.goalShown) {
      EXPECT_EQ(land.goal->GetComponent<engine::SpriteRenderer>()->Color(), engine::Color::White());
    }
  }
}

struct UnlockCase {
  int32_t third;
  size_t feature;
  float unlocksAt;
};

// Each feature stays away until TotalProgress reaches its level, checked on both sides of it.
TEST_F(LandsTest, FeaturesUnlockAtTotalProgressThreeFiveAndSeven) {
  // Both ends of each feature's band of third draws are tried: 0 and 5, 6 and 8, 9 and 10.
  const UnlockCase cases[] = {{0, 2, 3}, {5, 2, 3}, {6, 1, 5}, {8, 1, 5}, {9, 3, 7}, {10, 3, 7}};
  Row row = MakeRow(1, Still());
  GameControllerScript& controller = PlayingController();
  for (const float level : {3.0f, 5.0f, 7.0f}) {
    // Stops at most 0.0025 short of the level, which leaves two or three frames below it for the
    // next loop to check.
    RunUntilTotalProgress(controller, level - 0.0025f);
    for (; controller.TotalProgress() < level; RunFrames(1)) {
      for (const UnlockCase& c : cases) {
        Apply(row, 51, 0, c.third);
        // Still below the level, so only features of earlier levels may show: just under 5,
        // feature 2 shows and feature 1 does not.
        EXPECT_EQ(ShownFeature(row.lands[0]), c.unlocksAt < level ? c.feature : kNoFeature)
            << "third " << c.third << " at " << controller.TotalProgress();
      }
    }
    for (const UnlockCase& c : cases) {
      Apply(row, 51, 0, c.third);
      // Now the level is reached, and the comparison includes it: at 5, feature 1 shows as well.
      EXPECT_EQ(ShownFeature(row.lands[0]), c.unlocksAt <= level ? c.feature : kNoFeature)
          << "third " << c.third << " at " << controller.TotalProgress();
    }
  }
}

TEST_F(LandsTest, EverySlotAdvancesSoAHiddenLandLeavesAGap) {
  LandsScript::SceneData data = Still();
  data.constantRange = 4;
  Row row = MakeRow(3, data);
  // Each slot adds constantRange plus its own spacing: 4.25, then 4.5 for the hidden land, then
  // 4.125, which puts the last land at 12.875. These fractions are exact in binary.
  row.script->Call_GenerateLandLocate_RPC({51, 0, 51}, {0, 0, 0}, {99, 99, 99}, {0.25f, 0.5f, 0.125f});
  EXPECT_FLOAT_EQ(row.lands[0].land->GetTransform().LocalPosition().x, 4.25f);
  EXPECT_FALSE(row.lands[1].land->ActiveSelf());
  // 101 is where MakeRow put land 1.
  EXPECT_FLOAT_EQ(row.lands[1].land->GetTransform().LocalPosition().x, 101) << "a hidden land is not moved";
  EXPECT_FLOAT_EQ(row.lands[2].land->GetTransform().LocalPosition().x, 4.25f + 4.5f + 4.125f);
}

// A layout slides between the walls by an amount its draws decide. A spike on the last land (its
// feature draw 0) must not pin every such layout to one end of the slide, where its lands would
// line up row after row.
class LandsSlideTest : public LandsTest {
 protected:
  LandsSlideTest() {
    LandsScript::SceneData data = Still();
    data.constantRange = 1;
    // Three lands of width 1 between walls 10 apart leave plenty of room to slide.
    data.wallFit = WallFit{.left = 0, .right = 10, .landWidth = 1, .narrowGap = 0.35f, .wideGap = 0.75f};
    _row = MakeRow(3, data);
  }

  // Where the last of three shown lands stands after a layout with these feature draws.
  float LastLandAfter(std::vector<int32_t> thirdRandom) {
    // All three lands show, without goals or extra spacing, so the feature draws are the only
    // input that differs between calls.
    _row.script->Call_GenerateLandLocate_RPC({51, 51, 51}, {0, 0, 0}, std::move(thirdRandom), {0, 0, 0});
    return _row.lands[2].land->GetTransform().LocalPosition().x;
  }

 private:
  Row _row;
};

TEST_F(LandsSlideTest, WhatTheLastLandCarriesDoesNotPinTheLayoutsSlide) {
  // Both start outside the walls on the wrong side, so the first layout replaces them.
  float lowest = 100, highest = -100;
  // Starts at 11 because lower draws select a feature; only the first land's draw varies, while
  // the last stays at 0.
  for (int32_t third = 11; third < 100; ++third) {
    const float x = LastLandAfter({third, 99, 0});
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  EXPECT_GT(highest - lowest, 0.5f) << "the layouts with a spiked last land all stand within " << highest - lowest;
}

// The draws come from a peer: any number must still slide the layout within the walls' rule.
TEST_F(LandsSlideTest, FeatureDrawsOutsideTheRangeStillSlideTheLayoutWithinItsSpan) {
  float lowest = 100, highest = -100;
  // These layouts measure the span that draws within 0 to 99 can reach, which the extreme draws
  // below must then stay inside.
  for (int32_t third = 0; third < 100; ++third) {
    const float x = LastLandAfter({third, 0, 0});
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  // Adding up either set in 32 bits would overflow, the first upwards and the second downwards.
  for (const std::vector<int32_t>& draws : std::vector<std::vector<int32_t>>{
           {std::numeric_limits<int32_t>::max(), 99, 99}, {std::numeric_limits<int32_t>::min(), -1, -250}}) {
    const float x = LastLandAfter(draws);
    EXPECT_GE(x, lowest) << draws[0];
    EXPECT_LE(x, highest) << draws[0];
  }
}

TEST_F(LandsTest, StartLayoutShowsOnlyTheFirstLandOfflineThenLayoutsAreRandom) {
  LandsScript::SceneData data = Still();
  data.isFirstPlane = true;
  Row row = MakeRow(3, data);
  // These draws would show all three lands, so hiding two of them proves that the start layout
  // ignores the draws. It moves nothing either: the lands keep the 100 + i from MakeRow.
  Apply(row, 99, 0, 99);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(row.lands[i].land->ActiveSelf(), i == 0) << "land " << i;
    EXPECT_FLOAT_EQ(row.lands[i].land->GetTransform().LocalPosition().x, 100.0f + i) << "land " << i;
  }
  // The same draws now count, because the start layout is used only once. With no extra spacing
  // the lands stand at 4, 8 and 12.
  Apply(row, 99, 0, 99);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(row.lands[i].land->ActiveSelf()) << "land " << i;
    EXPECT_FLOAT_EQ(row.lands[i].land->GetTransform().LocalPosition().x, 4.0f * (i + 1)) << "land " << i;
  }
}

TEST_F(LandsTest, ALayoutOfTheWrongLengthIsDroppedWithAMessage) {
  Row row = MakeRow(3, Still());
  // Only the first list is short. Its 99 would have moved land 0 to x = 4, so finding it still at
  // 100 shows that no part of the layout was applied.
  row.script->Call_GenerateLandLocate_RPC({99, 99}, {0, 0, 0}, {99, 99, 99}, {0, 0, 0});
  EXPECT_TRUE(log.ContainsSubstring("dropped"));
  EXPECT_FLOAT_EQ(row.lands[0].land->GetTransform().LocalPosition().x, 100) << "nothing changed";
}

struct RecycleCase {
  const char* name;
  float height;
  bool recycled;
};

class RecycleTest : public LandsTest, public ::testing::WithParamInterface<RecycleCase> {};

// The start layout shows only land 0, which makes the new layout visible.
TEST_P(RecycleTest, ARowAtOrPastTheTopJumpsToTheSpawnHeightWithANewLayout) {
  LandsScript::SceneData data = Still();
  data.isFirstPlane = true;
  Row row = MakeRow(3, data, {0, GetParam().height});
  RunFrames(1);
  // A row at 15 also goes to exactly -14; the overshoot is not carried over.
  const float expected = GetParam().recycled ? -14.0f : GetParam().height;
  EXPECT_FLOAT_EQ(row.object->GetTransform().LocalPosition().y, expected);
  // Land 1 starts active and the start layout hides it, so an inactive land 1 means that a layout
  // was applied.
  EXPECT_EQ(row.lands[1].land->ActiveSelf(), !GetParam().recycled);
}

// The top itself counts as reached, while the spawn height must not, or a row would be brought
// round again as soon as it arrived.
INSTANTIATE_TEST_SUITE_P(TopAt14, RecycleTest,
                         ::testing::Values(RecycleCase{"JustBelowTheTop", 13.99f, false},
                                           RecycleCase{"AtTheTop", 14, true}, RecycleCase{"PastTheTop", 15, true},
                                           RecycleCase{"AtTheSpawnHeight", -14, false}),
                         test_support::CaseName());

TEST_F(LandsTest, ARowRisesAtItsSpeed) {
  LandsScript::SceneData data = Still();
  data.speed = 3;
  // No lands are needed to move. 60 frames of 1/60 s at speed 3 raise the row from 1 to 4, and the
  // tolerance absorbs the rounding of 60 small steps.
  Row row = MakeRow(0, data, {0, 1});
  RunFrames(60);
  EXPECT_NEAR(row.object->GetTransform().Position().y, 4, 1e-3);
}

// angle is the goal's expected turn about y; a ball exactly in line gives 0, as one to the left
// does.
struct FacingCase {
  const char* name;
  float ballX;
  float angle;
};

class GoalFacingTest : public LandsTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(GoalFacingTest, AShownGoalTurnsTowardsTheBall) {
  // A bare object tagged "Player" is enough to serve as the ball here.
  Tagged("Player").GetTransform().SetPosition({GetParam().ballX, 5, 0});
  Row row = MakeRow(1, Still());
  // The 77 must be replaced, while the 10 and 20 about the other axes must survive.
  row.lands[0].goal->GetTransform().SetLocalEulerAngles({10, 77, 20});
  Apply(row, 51, 96, 99);  // the goal lands at x = 4
  EXPECT_EQ(row.lands[0].goal->GetTransform().LocalEulerAngles(), (engine::Vec3{10, GetParam().angle, 20}));
}

INSTANTIATE_TEST_SUITE_P(GoalAtFour, GoalFacingTest,
                         ::testing::Values(FacingCase{"BallToTheLeft", 3, 0}, FacingCase{"BallInLine", 4, 0},
                                           FacingCase{"BallToTheRight", 5, 180}),
                         test_support::CaseName());

// Statistical: the spacing of neighbouring shown lands gives each land's draw back.
TEST_F(LandsTest, SpacingNeverFallsInsideTheExcludedBand) {
  LandsScript::SceneData data = Still();
  // Without a constant part, the distance between two neighbours is just the later land's spacing
  // draw.
  data.constantRange = 0;
  Row row = MakeRow(40, data);
  int below = 0;
  int above = 0;
  for (int layout = 0; layout < 50; ++layout) {
    row.script->GenerateLandLocate();
    for (size_t i = 1; i < row.lands.size(); ++i) {
      // Hidden lands are not moved, so their positions say nothing about this layout.
      if (!row.lands[i - 1].land->ActiveSelf() || !row.lands[i].land->ActiveSelf()) continue;
      const float r =
          row.lands[i].land->GetTransform().LocalPosition().x - row.lands[i - 1].land->GetTransform().LocalPosition().x;
      // The allowed draws are 0 to 0.35 and 0.75 to 1. The small margins allow for rounding when
      // two summed positions are subtracted.
      EXPECT_FALSE(r > 0.3501f && r < 0.7499f) << r;
      EXPECT_GE(r, -1e-4f);
      EXPECT_LE(r, 1.0001f);
      below += r <= 0.35f;
      above += r >= 0.75f;
    }
  }
  // Both sides must turn up often, so spacing stuck on one side, or layouts with hardly any
  // neighbours, cannot pass.
  EXPECT_GT(below, 50);
  EXPECT_GT(above, 50);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Online, on the peer that is not the master client: a row at the top waits for the master's next
// position, unless the master is away, when it comes round here with the layout it has.
class LandsOnlineTest : public LandsTest {
 protected:
  // Brings this peer into a full room as actor 2 while actor 1 is master. The back end is
  // installed before connecting, and the connected message arrives a frame before the room entry.
  LandsOnlineTest() {
    net.SetOfflineMode(false);
    auto scripted = std::make_unique<ScriptedBackend>();
    // Taken before the move, after which net owns the back end.
    backend = scripted.get();
    net.SetOnlineBackend(std::move(scripted));
    net.ConnectUsingSettings();
    platform::RoomEntry entry;
    entry.room.name = "Race";
    entry.room.maxPlayers = 2;
    entry.room.playerCount = 2;
    entry.players = {platform::NetPlayer{1, "Player", "host"}, platform::NetPlayer{2, "Player", "guest"}};
    entry.localActor = 2;
    entry.masterActor = 1;
    Arrive([](platform::BackendListener& server) { server.OnBackendConnected(); });
    Arrive([entry](platform::BackendListener& server) { server.OnBackendRoomEntered(entry); });
  }
  // The frame that takes in the message also updates the rows, so a test can check its effect
  // straight after this call.
  void Arrive(std::function<void(platform::BackendListener&)> message) {
    backend->Push(std::move(message));
    RunFrames(1);
  }
  ScriptedBackend* backend = nullptr;
};

TEST_F(LandsOnlineTest, ARowAtTheTopComesRoundHereOnlyWhileTheMasterIsAway) {
  // Without these two the row would not be the master's to move, and the checks below would prove
  // nothing.
  ASSERT_TRUE(net.InOnlineRoom());
  ASSERT_FALSE(net.IsMasterClient());
  Row row = MakeRow(3, Still(), {0, 14});
  RunFrames(1);
  EXPECT_FLOAT_EQ(row.object->GetTransform().LocalPosition().y, 14) << "the master's to move";

  // No further RunFrames is needed, as the frame inside Arrive already brings the row round.
  Arrive([](platform::BackendListener& server) { server.OnBackendPlayerAway(1); });
  EXPECT_FLOAT_EQ(row.object->GetTransform().LocalPosition().y, -14) << "come round while the master is away";
  EXPECT_TRUE(backend->sentRpcs.empty()) << "no layout of its own: that is the master's";

  Arrive([](platform::BackendListener& server) { server.OnBackendPlayerBack(1); });
  // Puts the row back at the top by hand, so that staying at 14 shows the master is waited for
  // again.
  row.object->GetTransform().SetLocalPosition({0, 14, 0});
  RunFrames(1);
  EXPECT_FLOAT_EQ(row.object->GetTransform().LocalPosition().y, 14) << "the master's again once it is back";
}

}  // namespace
}  // namespace game
