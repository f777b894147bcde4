#include "game/scenes/effects/ball_skin.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "platform/net/network_view.h"
#include "wire/net_value_type.h"

namespace game {
namespace {

std::string Describe(const wire::NetValue& value) {
  if (value.Type() == wire::NetValueType::Int32) return std::to_string(value.AsInt32());
  return fmt::format("sent as a {}", wire::NetValueTypeName(value.Type()));
}

}  // namespace

std::optional<AvatarVariation> BallSkin::SkinOf(const wire::NetValue& value, size_t skinCount) {
  if (value.Type() != wire::NetValueType::Int32) return std::nullopt;
  const int32_t kind = value.AsInt32();
  if (kind < 0 || kind >= static_cast<int32_t>(AvatarVariation::length) || static_cast<size_t>(kind) >= skinCount) {
    return std::nullopt;
  }
  return static_cast<AvatarVariation>(kind);
}

void BallSkin::Start() {
  const auto* view = Object().GetComponent<platform::NetworkView>();
  engine::SpriteRenderer* ball = _data.ball.Get();
  if (!view || !ball || view->InstantiationData().empty() || _data.skins.empty()) return;
  const wire::NetValue& sent = view->InstantiationData().front();
  std::optional<AvatarVariation> skin = SkinOf(sent, _data.skins.size());
  if (!skin) {
    engine::Log::Warning(fmt::format("Ball view {}: skin {} is no skin; it wears the default skin", view->ViewId(),
                                     Describe(sent)));
    skin = AvatarVariation::Ball;
  }
  ball->SetSprite(_data.skins[static_cast<size_t>(*skin)]);
  engine::Log::Debug(fmt::format("Ball {} wears skin {}", view->ViewId(), AvatarVariationName(*skin)));
}

}  // namespace game
