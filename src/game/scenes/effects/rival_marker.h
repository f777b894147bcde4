#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/color.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

// Tells the other player's ball apart in a race: while this ball's network view belongs to another
// peer of an online room, the ball (in its owner's skin, untinted) is drawn under this peer's own,
// and the marker (a child object, above both) points down at it from above, upright however the
// ball spins; from below, pointing up, while this peer's own ball sits where the marker would be.
// Otherwise the marker is hidden and the ball drawn at its own order. Main thread only.
class RivalMarker : public engine::Component {
 public:
  // The other player's colour: its arrow, and its score in the display.
  static constexpr engine::Color kColor = engine::Color::FromRgba8(80, 220, 255);

  struct SceneData {
    engine::Ref<engine::GameObject> marker;
    engine::Ref<engine::SpriteRenderer> ball;
    int32_t ownOrder = 0;    // sorting order of this peer's own ball
    int32_t rivalOrder = 0;  // of the other player's, below ownOrder; its marker one above it
    float height = 1.0f;     // above the ball's centre, in ball diameters
  };

  explicit RivalMarker(SceneData data) : _data(std::move(data)) {}

  void Start() override;
  void Update() override;

 private:
  static constexpr float kClearMargin = 0.25f;  // ball diameters

  bool IsRival() const;
  bool OwnBallInTheWay() const;
  void Show(bool rival);

  const SceneData _data;
  bool _shown = false;
  bool _below = false;
};

}  // namespace game
