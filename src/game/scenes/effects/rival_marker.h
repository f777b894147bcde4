#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/color.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

// Tells the other player's ball apart in a race: while this ball's network view belongs to another
// peer of an online room, the ball is tinted and the marker (a child object) points down at it from
// above, upright however the ball spins; otherwise the marker is hidden and the ball untinted.
// Main thread only.
class RivalMarker : public engine::Component {
 public:
  struct SceneData {
    engine::Ref<engine::GameObject> marker;
    engine::Ref<engine::SpriteRenderer> ball;
    engine::Color tint;
    float height = 1.0f;  // above the ball's centre, in ball diameters
  };

  explicit RivalMarker(SceneData data) : _data(std::move(data)) {}

  void Start() override;
  void Update() override;

 private:
  bool IsRival() const;
  void Show(bool rival);

  const SceneData _data;
  bool _shown = false;
};

}  // namespace game
