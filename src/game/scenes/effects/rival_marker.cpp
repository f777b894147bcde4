#include "game/scenes/effects/rival_marker.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite_renderer.h"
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

void RivalMarker::Update() {
  const bool rival = IsRival();
  if (rival != _shown) Show(rival);
  engine::GameObject* marker = _data.marker.Get();
  if (!rival || !marker) return;
  // Undo the ball's spin, so the marker stays above the ball and points down at it.
  const float spin = GetTransform().LocalEulerAngles().z;
  const float radians = -spin * std::numbers::pi_v<float> / 180.0f;
  engine::Transform& transform = marker->GetTransform();
  transform.SetLocalPosition({-std::sin(radians) * _data.height, std::cos(radians) * _data.height, 0});
  transform.SetLocalEulerAngles({0, 0, 180.0f - spin});
}

}  // namespace game
