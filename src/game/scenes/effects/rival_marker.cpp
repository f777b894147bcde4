#include "game/scenes/effects/rival_marker.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"

namespace game {

void RivalMarker::Start() { Show(false); }

bool RivalMarker::IsRival() const {
  const auto* net = GetRuntime().Service<platform::MultiplayerService>();
  const auto* view = Object().GetComponent<platform::NetworkView>();
  return net && view && !net->OfflineMode() && net->InRoom() && !view->IsMine();
}

void RivalMarker::Show(bool rival) {
  _shown = rival;
  if (engine::GameObject* marker = _data.marker.Get()) {
    marker->SetActive(rival);
    if (auto* arrow = marker->GetComponent<engine::SpriteRenderer>()) arrow->SetSortingOrder(_data.rivalOrder + 1);
  }
  if (engine::SpriteRenderer* ball = _data.ball.Get()) ball->SetSortingOrder(rival ? _data.rivalOrder : _data.ownOrder);
}

// Whether this peer's own ball takes the marker's place above this one, so the marker should go
// below it; once there it stays until the own ball is clear by a margin, so it never flickers.
bool RivalMarker::OwnBallInTheWay() const {
  const GameControllerScript* controller = GameControllerScript::Instance();
  const PlayerScript* own = controller ? controller->Player() : nullptr;
  if (!own || &own->Object() == &Object()) return false;
  const float diameter = GetTransform().LocalScale().y;
  const float margin = _below ? kClearMargin : 0.0f;
  const engine::Vec3 offset = own->GetTransform().Position() - GetTransform().Position();
  return std::abs(offset.x) < (1 + margin) * diameter && offset.y > -margin * diameter &&
         offset.y < (_data.height + 1 + margin) * diameter;
}

void RivalMarker::Update() {
  const bool rival = IsRival();
  if (rival != _shown) Show(rival);
  engine::GameObject* marker = _data.marker.Get();
  if (!rival || !marker) return;
  _below = OwnBallInTheWay();
  // Undo the ball's spin, so the marker stays upright above (or below) the ball and points at it.
  const float side = _below ? -1.0f : 1.0f;
  const float spin = GetTransform().LocalEulerAngles().z;
  const float radians = -spin * std::numbers::pi_v<float> / 180.0f;
  engine::Transform& transform = marker->GetTransform();
  transform.SetLocalPosition({-std::sin(radians) * _data.height * side, std::cos(radians) * _data.height * side, 0});
  transform.SetLocalEulerAngles({0, 0, (_below ? 0.0f : 180.0f) - spin});
}

}  // namespace game
