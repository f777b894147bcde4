#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_layout.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game/scenes/data/game_data.h"
#include "support/main_scene_fixture.h"

namespace game::testing {
namespace {

// Capture pixels: 540 x 960, y down.
struct Box {
  float minX, minY, maxX, maxY;
  bool Contains(int32_t x, int32_t y) const {
    return static_cast<float>(x) >= minX && static_cast<float>(x) <= maxX && static_cast<float>(y) >= minY &&
           static_cast<float>(y) <= maxY;
  }
};
constexpr int32_t kScreenHeight = 960;
// Between the score bar and the tips line above the steering buttons, which stand on the banner's strip.
constexpr int32_t kPlayTop = 140, kPlayBottom = 605;
// Anti-aliased edges and outlines reach a little past a sprite's corners.
constexpr float kEdge = 3;

bool NearColour(engine::Color a, engine::Color b, float tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class PlayAreaDrawTest : public MainSceneFixture {
 protected:
  PlayAreaDrawTest() : MainSceneFixture(true), data(LoadGameData(DefaultGameDataFolder())) { LoadMain(); }

  Box OnScreen(const engine::SpriteRenderer& sprite) const {
    const engine::Camera* camera = engine::Camera::Main(runtime);
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const engine::Vec2 corner : sprite.WorldCorners()) {
      const engine::Vec3 p = camera->WorldToScreenPoint({corner.x, corner.y, 0});
      const float y = static_cast<float>(kScreenHeight) - p.y;
      box = {std::min(box.minX, p.x), std::min(box.minY, y), std::max(box.maxX, p.x), std::max(box.maxY, y)};
    }
    return {box.minX - kEdge, box.minY - kEdge, box.maxX + kEdge, box.maxY + kEdge};
  }

  // Every drawn world sprite in front of the playfield sheet, and the hazards among them.
  void CollectSprites() {
    const int32_t sheetOrder = Named("PlayfieldSheet").at(0)->GetComponent<engine::SpriteRenderer>()->SortingOrder();
    for (const auto& object : runtime.Scenes().ActiveScene()->Objects()) {
      const auto* sprite = object->GetComponent<engine::SpriteRenderer>();
      if (!sprite || !object->ActiveInHierarchy() || !sprite->GetSprite() || sprite->SortingOrder() <= sheetOrder) continue;
      inFront.push_back(OnScreen(*sprite));
      if (object->CompareTag("Spike") || object->CompareTag("YellowCard") || object->CompareTag("RedCard")) {
        hazards.push_back(inFront.back());
      }
    }
  }

  // The shaft between its walls, between the score bar and the tips line.
  Box PlayArea() const {
    const engine::Camera* camera = engine::Camera::Main(runtime);
    const float half = data.world.shaft.innerWidth * 0.5f;
    const float left = camera->WorldToScreenPoint({-half, 0, 0}).x, right = camera->WorldToScreenPoint({half, 0, 0}).x;
    return {std::max(0.0f, left + kEdge), kPlayTop, std::min(539.0f, right - kEdge), kPlayBottom};
  }

  static bool InAny(const std::vector<Box>& boxes, int32_t x, int32_t y) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& box) { return box.Contains(x, y); });
  }

  // Shows an inactive land spike that stands in view, away from the ball's path.
  void ShowSpikesInView() {
    const engine::Camera* camera = engine::Camera::Main(runtime);
    const float cameraY = camera->GetTransform().Position().y;
    const float ballY = GameControllerScript::Instance()->Player()->GetTransform().Position().y;
    int32_t shown = 0;
    for (engine::GameObject* spikes : Named("Spikes")) {
      const float y = spikes->GetTransform().Position().y;
      if (!spikes->GetTransform().Parent()->Object().ActiveInHierarchy() || std::abs(y - cameraY) > 4 ||
          std::abs(y - ballY) < 1.5f) {
        continue;
      }
      spikes->SetActive(true);
      ++shown;
    }
    ASSERT_GT(shown, 0) << "no land in view to put spikes on";
  }

  GameData data;
  std::vector<Box> inFront;
  std::vector<Box> hazards;
};

// Behind the lands the shaft shows a plain, dark ground, not the crowd's coloured shirts: hardly a
// pixel of it strays from its average colour.
TEST_F(PlayAreaDrawTest, TheGroundBehindThePlayIsCalm) {
  StartSinglePlayerGame();
  RunFrames(60);
  CollectSprites();
  const engine::Image frame = renderer->Capture();
  const Box area = PlayArea();
  std::vector<engine::Color> ground;
  for (int32_t y = static_cast<int32_t>(area.minY); y <= static_cast<int32_t>(area.maxY); ++y) {
    for (int32_t x = static_cast<int32_t>(area.minX); x <= static_cast<int32_t>(area.maxX); ++x) {
      if (!InAny(inFront, x, y)) ground.push_back(frame.Pixel(x, y));
    }
  }
  ASSERT_GT(ground.size(), 50000u) << "most of the play area is open ground";
  engine::Color mean{0, 0, 0, 1};
  for (const engine::Color& c : ground) mean = {mean.r + c.r, mean.g + c.g, mean.b + c.b, 1};
  const auto count = static_cast<float>(ground.size());
  mean = {mean.r / count, mean.g / count, mean.b / count, 1};
  const auto loud = std::count_if(ground.begin(), ground.end(), [&](engine::Color c) { return !NearColour(c, mean, 0.08f); });
  EXPECT_LT(loud, static_cast<long>(ground.size() / 500)) << loud << " of " << ground.size() << " ground pixels stand out";
}

// The danger red shows where the hazards are and nowhere else in the play area, and they show it.
TEST_F(PlayAreaDrawTest, DangerRedMarksTheHazardsAndNothingElse) {
  StartSinglePlayerGame();
  RunFrames(30);
  ShowSpikesInView();
  RunFrames(1);
  CollectSprites();
  ASSERT_FALSE(hazards.empty());
  const engine::Image frame = renderer->Capture();
  engine::UiLayout layout;
  layout.Build(runtime);
  std::vector<Box> banner;
  if (const engine::UiNode* node = layout.Find(*Named("HazardBanner").at(0)); node && node->group.alpha > 0) {
    const engine::CanvasRect r = node->bounds;  // canvas 1080 x 1920, y up
    banner.push_back({r.min.x * 0.5f, kScreenHeight - r.Max().y * 0.5f, r.Max().x * 0.5f, kScreenHeight - r.min.y * 0.5f});
  }
  const engine::Color danger = data.ui.colors.danger;
  const Box area = PlayArea();
  int32_t onHazards = 0, elsewhere = 0;
  for (int32_t y = static_cast<int32_t>(area.minY); y <= static_cast<int32_t>(area.maxY); ++y) {
    for (int32_t x = static_cast<int32_t>(area.minX); x <= static_cast<int32_t>(area.maxX); ++x) {
      if (!NearColour(frame.Pixel(x, y), danger, 0.12f) || InAny(banner, x, y)) continue;
      ++(InAny(hazards, x, y) ? onHazards : elsewhere);
    }
  }
  EXPECT_GT(onHazards, 20) << "the spikes are drawn in the danger red";
  EXPECT_EQ(elsewhere, 0) << "danger red where there is no hazard";
}

}  // namespace
}  // namespace game::testing
