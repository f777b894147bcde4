#include "game/scenes/loading/loading_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/effects/spinner.h"
#include "game/scenes/ui/ui_kit.h"
#include "game/services/loading_controller.h"
#include "game/screens/progress_controller.h"

namespace game {
namespace {

constexpr engine::Color kStadiumTint{0.35f, 0.38f, 0.5f, 1};
constexpr float kBallDegreesPerSecond = -240;  // clockwise: rolling to the right
constexpr float kBallDiameter = 1.8f;
// "Loading" is drawn from a fixed left edge so that the growing dots do not shift it.
constexpr float kLoadingTextLeft = -170;

void BuildWorld(engine::Scene& scene, const GameData& data, const GameArt& art) {
  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag(engine::Camera::kMainCameraTag);
  cameraObject.GetTransform().SetLocalPosition({0, 0, -10});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetOrthographicSize(data.world.viewHeight * 0.5f);
  camera.SetBackgroundColor(data.world.background);

  engine::GameObject& stadium = scene.CreateObject("Stadium");
  auto& backdrop = stadium.AddComponent<engine::SpriteRenderer>(art.stadium);
  backdrop.SetSize(data.world.backdrop.size);
  backdrop.SetColor(kStadiumTint);

  engine::GameObject& ball = scene.CreateObject("LoadingBall");
  ball.GetTransform().SetLocalPosition({0, 0.6f, 0});
  auto& sprite = ball.AddComponent<engine::SpriteRenderer>(art.ball);
  sprite.SetSize(engine::Vec2{kBallDiameter, kBallDiameter});
  sprite.SetSortingOrder(1);
  ball.AddComponent<Spinner>(kBallDegreesPerSecond);
}

}  // namespace

void BuildLoadingScene(engine::Scene& scene, const GameData& data, const GameArt& art) {
  BuildWorld(scene, data, art);
  const UiData& theme = data.ui;
  UiKit kit(scene, theme);
  engine::GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<engine::UiCanvas>();
  kit.Title("Title", canvas, {{0.5f, 1}, {0, -theme.layout.safeTop - 260}, {1060, 240}, {0.5f, 1}}, theme.texts.title,
            theme.fonts.title, theme.colors.accent);
  engine::UiText& progress = kit.Title("LoadingText", canvas, {{0.5f, 0.5f}, {kLoadingTextLeft, -260}, {600, 140}, {0, 0.5f}},
                                       theme.texts.loading, theme.fonts.heading * 0.8f, theme.colors.text);
  progress.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);

  engine::GameObject& controller = scene.CreateObject("LoadingController");
  controller.AddComponent<LoadingController>();
  controller.AddComponent<ProgressController>(ProgressController::SceneData{&progress});
}

}  // namespace game
