/*
 * Checks the main scene as the shipped data builds it: the rows and their lands, the gaps at the
 * wall, the button names, the length of an idle game and the way through the loading scene. Tests
 * load the scene, step frames and read the live objects, comparing them with the same data file
 * where a size matters. Children are reached by index, so the order in which the scene adds them
 * is part of what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/bounds_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/ui/ui_button.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/lands_script.h"
#include "game/gameplay/player_script.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/data/game_data.h"
#include "support/main_scene_fixture.h"
#include "game/scenes/scene_layers.h"
#include "game/services/loading_controller.h"

namespace game::testing {
namespace {

engine::GameObject& ChildOf(engine::GameObject& parent, size_t index) {
  engine::Transform* child = parent.GetTransform().GetChild(index);
  // A missing child ends the test with its parent's name instead of a null pointer further on.
  if (!child) throw std::out_of_range(parent.Name() + " has no child " + std::to_string(index));
  return child->Object();
}

// A row is any object with a LandsScript. They come in the scene's own order, which the tests take
// to be from top to bottom.
std::vector<engine::GameObject*> Rows(engine::Scene& scene) {
  std::vector<engine::GameObject*> rows;
  for (const auto& object : scene.Objects()) {
    if (object->GetComponent<LandsScript>()) rows.push_back(object.get());
  }
  return rows;
}

class MainSceneTest : public MainSceneFixture {};

TEST_F(MainSceneTest, RowsStandTwoUnitsApartWithFiveToSevenTaggedLands) {
  LoadMain();
  const std::vector<engine::GameObject*> rows = Rows(*runtime.Scenes().ActiveScene());
  ASSERT_EQ(rows.size(), static_cast<size_t>(LoadGameData(DefaultGameDataFolder()).world.rows.count));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]->Name());
    if (i > 0) {
      // The upper row minus the lower one gives +2, so this checks the order as well as the
      // distance.
      EXPECT_NEAR(rows[i - 1]->GetTransform().Position().y - rows[i]->GetTransform().Position().y, 2.0f, 1e-4f);
    }
    const size_t lands = rows[i]->GetTransform().ChildCount();
    EXPECT_GE(lands, 5u);
    EXPECT_LE(lands, 7u);
    for (size_t l = 0; l < lands; ++l) {
      engine::GameObject& land = ChildOf(*rows[i], l);
      EXPECT_EQ(land.Tag(), "Land");
      EXPECT_EQ(land.Layer(), SceneLayers::kGround);
      EXPECT_NE(land.GetComponent<engine::Collider2D>(), nullptr);
      // The land's first child holds everything on it: child 0 leads to the goal trigger one level
      // down, then come the spike, the coin and the card.
      engine::GameObject& container = ChildOf(land, 0);
      engine::GameObject& trigger = ChildOf(ChildOf(container, 0), 0);
      EXPECT_EQ(trigger.Tag(), "Goal");
      // The trigger must stay off the ground layer, which is the layer of the lands themselves.
      EXPECT_NE(trigger.Layer(), SceneLayers::kGround);
      ASSERT_NE(trigger.GetComponent<engine::Collider2D>(), nullptr);
      EXPECT_TRUE(trigger.GetComponent<engine::Collider2D>()->IsTrigger());
      EXPECT_EQ(ChildOf(container, 1).Tag(), "Spike");
      EXPECT_EQ(ChildOf(container, 2).Tag(), "Coin");
      const std::string card = ChildOf(container, 3).Tag();
      EXPECT_TRUE(card == "YellowCard" || card == "RedCard") << card;
    }
  }
}

// A gap between 1 and 2 ball radii lets the ball sink onto the land's corner against the wall,
// wedged where steering cannot free it.
TEST_F(MainSceneTest, TheGapBesideTheLeftWallIsTooNarrowToSinkIntoOrWideEnoughToDropThrough) {
  LoadMain();
  const WorldData world = LoadGameData(DefaultGameDataFolder()).world;
  // The shaft is centred on x = 0, so its left wall lies half the inner width to the left.
  const float wall = -0.5f * world.shaft.innerWidth;
  const float radius = 0.5f * world.ball.diameter;
  const std::vector<engine::GameObject*> rows = Rows(*runtime.Scenes().ActiveScene());
  for (size_t i = 0; i < rows.size(); ++i) {
    // First-plane rows are left out of the gap rule.
    if (world.rows.IsFirstPlane(static_cast<int32_t>(i))) continue;
    auto* lands = rows[i]->GetComponent<LandsScript>();
    engine::GameObject& first = ChildOf(*rows[i], 0);
    const size_t count = rows[i]->GetTransform().ChildCount();
    // 0.35 and 0.75 are the ends of the shipped include range; 0, 0.2 and 1 try values outside it.
    for (const float spacing : {0.0f, 0.2f, 0.35f, 0.75f, 1.0f}) {
      // Each list needs one entry per land, so they are sized by the row's child count.
      lands->Call_GenerateLandLocate_RPC(std::vector<int32_t>(count, 99), std::vector<int32_t>(count, 0),
                                         std::vector<int32_t>(count, 0), std::vector<float>(count, spacing));
      // The new places are read only after a frame has run.
      RunFrames(1);
      const float gap = first.GetComponent<engine::Collider2D>()->Bounds().min.x - wall;
      // Either the ball cannot sink in or it falls through with a margin. For a ball 1 wide, gaps
      // up to 0.5 or from 1.04 on pass, while 0.8 would wedge it.
      EXPECT_TRUE(gap <= radius + 1e-3f || gap >= 2 * radius + 0.04f)
          << rows[i]->Name() << " with spacing " << spacing << ": gap " << gap;
    }
  }
}

TEST_F(MainSceneTest, EveryButtonHasAUniqueNameAndTheScriptedOnesExist) {
  LoadMain();
  std::map<std::string, int> counts;
  for (const auto& object : runtime.Scenes().ActiveScene()->Objects()) {
    // Inactive panels count too, so two screens cannot share a button name.
    if (object->GetComponent<engine::UiButton>()) ++counts[object->Name()];
  }
  for (const auto& [name, count] : counts) EXPECT_EQ(count, 1) << name;
  for (const char* name : {"StartButton", "AboutButton", "SinglePlayerButton", "AboutBackButton", "LeftButton",
                           "RightButton", "RestartButton", "DoubleCoinButton", "TutorialLeftButton",
                           "TutorialRightButton", "CloseTutorialButton"}) {
    // A missing name is added to the map with 0 by the lookup, so it fails here rather than
    // passing unseen.
    EXPECT_EQ(counts[name], 1) << name;
  }
}

TEST_F(MainSceneTest, AnIdleBallDiesOnTheSpikesWithinFifteenToFortySeconds) {
  LoadMain();
  StartSinglePlayerGame();
  ASSERT_EQ(GameControllerScript::Instance()->Status(), GameStatus::Play);
  int frames = 0;
  // The limit of 3600 frames, one minute, keeps a game that never ends from hanging the test; the
  // checks below then report it.
  while (GameControllerScript::Instance()->Status() == GameStatus::Play && frames < 60 * 60) {
    RunFrames(1);
    ++frames;
  }
  EXPECT_EQ(GameControllerScript::Instance()->Status(), GameStatus::GameOver);
  // 900 to 2400 frames, counted from the start of play and not from the title.
  EXPECT_GE(frames, 15 * 60);
  EXPECT_LE(frames, 40 * 60);
  // Only a spike ends a game: the ball lies against one of the strips.
  const WorldData world = LoadGameData(DefaultGameDataFolder()).world;
  const float y = GameControllerScript::Instance()->Player()->GetTransform().Position().y;
  // The ball's centre may lie up to a ball's width plus the depth of the spikes away from the
  // tips.
  const float reach = world.ball.diameter + world.shaft.spikeDepth;
  EXPECT_TRUE(std::fabs(y - world.shaft.topSpikeTips) < reach || std::fabs(y - world.shaft.bottomSpikeTips) < reach) << y;
}

TEST_F(MainSceneTest, LoadingIsBuildIndexOneAndLoadsMainWithItsText) {
  EXPECT_EQ(runtime.Scenes().BuildIndexOf("Main"), 0);
  ASSERT_EQ(runtime.Scenes().BuildIndexOf("Loading"), LoadingController::kLoadingBuildIndex);
  LoadMain();
  LoadingController::OpenScene(runtime.Scenes(), "Main");
  // The change of scene needs frames to take effect; the old scene is still active right after the
  // call.
  RunFrames(2);
  ASSERT_EQ(runtime.Scenes().ActiveScene()->Name(), "Loading");
  EXPECT_NE(runtime.FindObjectOfType<LoadingController>(), nullptr);
  ASSERT_EQ(Named("LoadingText").size(), 1u);
  const auto* text = Named("LoadingText").front()->GetComponent<engine::UiText>();
  ASSERT_NE(text, nullptr);
  // Only the start of the text is fixed, so whatever follows the word may change.
  EXPECT_EQ(text->Text().rfind("Loading", 0), 0u) << text->Text();

  // The hold time in frames plus 10 more for the change back to the main scene.
  RunFrames(static_cast<int>(LoadingController::kHoldSeconds * 60) + 10);
  EXPECT_EQ(runtime.Scenes().ActiveScene()->Name(), "Main");
  EXPECT_NE(GameControllerScript::Instance(), nullptr);
}

}  // namespace
}  // namespace game::testing
