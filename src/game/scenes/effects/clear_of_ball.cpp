#include "game/scenes/effects/clear_of_ball.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_rect.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/main_camera_node.h"
#include "game/gameplay/player_script.h"

namespace game {

void ClearOfBall::Update() {
  const GameControllerScript* controller = GameControllerScript::Instance();
  const PlayerScript* ball = controller ? controller->Player() : nullptr;
  const engine::GameObject* cameraNode = MainCameraNode(GetRuntime(), _camera);
  const engine::Camera* camera = cameraNode ? cameraNode->GetComponent<engine::Camera>() : nullptr;
  auto* rect = Object().GetComponent<engine::UiRect>();
  if (!ball || !camera || !rect) return;
  const float viewHeight = 2 * camera->OrthographicSize();
  const float ballShare =
      0.5f + (ball->GetTransform().Position().y - camera->GetTransform().Position().y) / viewHeight;
  const bool upperIsFarther = std::abs(ballShare - _data.upperShare) >= std::abs(ballShare - _data.lowerShare);
  const float share = upperIsFarther ? _data.upperShare : _data.lowerShare;
  if (rect->AnchorMin().y != share) rect->SetAnchor({rect->AnchorMin().x, share});
}

}  // namespace game
