/*
 * Steps frames and reads the alpha of the hint's group to check when a FadingHint counts its time
 * and when it starts over. The fixture hides the parent panel before the hint exists. The tests
 * then change only the panel's alpha, so the hint has to notice by itself.
 */
#include "game/scenes/ui/fading_hint.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime_fixture.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_group.h"

namespace game {
namespace {

// Frames in one second at 60 frames per second.
constexpr int kSecond = 60;

// A hidden panel with a hint under it that holds for 2 s and fades over 1 s.
class FadingHintTest : public RuntimeFixture {
 protected:
  FadingHintTest() {
    engine::GameObject& object = scene.CreateObject("Panel");
    panel = &object.AddComponent<engine::UiGroup>();
    panel->SetAlpha(0);
    engine::GameObject& hint = scene.CreateObject("Hint", &object.GetTransform());
    hint.AddComponent<FadingHint>(2.0f, 1.0f);
    hintGroup = hint.GetComponent<engine::UiGroup>();
    RunFrames(1);
  }

  engine::UiGroup* panel = nullptr;
  engine::UiGroup* hintGroup = nullptr;
};

TEST_F(FadingHintTest, HoldsWhileHiddenAndFadesOnlyAfterItsTimeInView) {
  ASSERT_NE(hintGroup, nullptr);
  RunFrames(5 * kSecond);
  EXPECT_FLOAT_EQ(hintGroup->Alpha(), 1) << "no time counts while the panel is hidden";

  panel->SetAlpha(1);
  // 115 frames stay inside the 2 s hold; 35 more make 150, or 2.5 s, halfway through the fade.
  RunFrames(2 * kSecond - 5);
  EXPECT_FLOAT_EQ(hintGroup->Alpha(), 1);
  RunFrames(kSecond / 2 + 5);
  EXPECT_NEAR(hintGroup->Alpha(), 0.5f, 0.05f);
  RunFrames(kSecond);
  EXPECT_FLOAT_EQ(hintGroup->Alpha(), 0);
}

TEST_F(FadingHintTest, ShowsFullyAgainEachTimeThePanelComesBack) {
  panel->SetAlpha(1);
  RunFrames(4 * kSecond);
  ASSERT_FLOAT_EQ(hintGroup->Alpha(), 0);
  panel->SetAlpha(0);
  // A frame must run while hidden, or the hint never meets the change.
  RunFrames(1);
  panel->SetAlpha(1);
  RunFrames(kSecond);
  EXPECT_FLOAT_EQ(hintGroup->Alpha(), 1);
}

}  // namespace
}  // namespace game
