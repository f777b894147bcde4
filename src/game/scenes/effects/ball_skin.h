#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/shared/player_avatar.h"
#include "wire/net_value.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

// Dresses a network-instantiated ball in the skin its owner wears: the first instantiation value of
// the ball's network view is the skin's kind (int32). A kind that is no skin, or a value of another
// type, dresses it in the default skin with one warning; a ball without instantiation data (the
// scene's own) keeps the picture it has, which the skin keeper sets. Logs "Ball ID wears skin NAME"
// for each ball it dresses. Main thread only.
class BallSkin : public engine::Component {
 public:
  struct SceneData {
    std::vector<std::shared_ptr<engine::Sprite>> skins;  // by kind, Ball first
    engine::Ref<engine::SpriteRenderer> ball;
  };

  explicit BallSkin(SceneData data) : _data(std::move(data)) {}

  // The skin an instantiation value names, or nothing when it names none of `skinCount` skins.
  static std::optional<AvatarVariation> SkinOf(const wire::NetValue& value, size_t skinCount);

  void Start() override;

 private:
  const SceneData _data;
};

}  // namespace game
