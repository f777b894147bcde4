#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_layout.h"
#include "game/scenes/data/game_data.h"
#include "support/main_scene_fixture.h"

namespace game::testing {
namespace {

constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;
// What a thumb needs between a button and the screen's edge.
constexpr float kEdgeMargin = 24;

bool Overlap(const engine::CanvasRect& a, const engine::CanvasRect& b) {
  return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

bool Under(const engine::GameObject& object, const engine::GameObject& ancestor) {
  for (const engine::Transform* at = &object.GetTransform(); at; at = at->Parent()) {
    if (&at->Object() == &ancestor) return true;
  }
  return false;
}

class TitleLayoutTest : public MainSceneFixture {};

// Every button of the title panel, the signed-in player's included, lies on the screen clear of its
// edges (and of the status bar at the top), of the other buttons and of the title, its line and the ball.
TEST_F(TitleLayoutTest, ButtonsLieOnTheScreenClearOfTheEdgesAndOfEachOther) {
  LoadMain();
  RunFrames(1);
  engine::GameObject* title = Named("TitlePanel").at(0);
  for (const char* signedInOnly : {"LeaderboardButton", "AchievementButton"}) Named(signedInOnly).at(0)->SetActive(true);
  engine::UiLayout layout;
  layout.Build(runtime);

  std::vector<const engine::UiNode*> buttons;
  for (const engine::UiNode* node : layout.ButtonNodes()) {
    if (Under(*node->object, *title)) buttons.push_back(node);
  }
  ASSERT_GE(buttons.size(), 7u) << "play, shop, about, daily and the three games buttons";
  std::vector<const engine::UiNode*> pictures;
  for (const char* name : {"Title", "Subtitle", "TitleBall"}) {
    const engine::UiNode* node = layout.Find(*Named(name).at(0));
    ASSERT_NE(node, nullptr) << name;
    pictures.push_back(node);
  }

  const float top = kCanvasHeight - LoadGameData(DefaultGameDataFolder()).ui.layout.safeTop;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const engine::CanvasRect& rect = buttons[i]->bounds;
    const std::string& name = buttons[i]->object->Name();
    EXPECT_GE(rect.min.x, kEdgeMargin) << name;
    EXPECT_LE(rect.Max().x, kCanvasWidth - kEdgeMargin) << name;
    EXPECT_GE(rect.min.y, kEdgeMargin) << name;
    EXPECT_LE(rect.Max().y, top) << name;
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      EXPECT_FALSE(Overlap(rect, buttons[j]->bounds)) << name << " and " << buttons[j]->object->Name();
    }
    for (const engine::UiNode* picture : pictures) {
      EXPECT_FALSE(Overlap(rect, picture->bounds)) << name << " and " << picture->object->Name();
    }
  }
}

}  // namespace
}  // namespace game::testing
