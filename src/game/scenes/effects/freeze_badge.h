#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class UiGroup;
class UiRect;
class UiText;
}  // namespace engine

namespace game {

// Shows a red-card freeze on the ball itself: while the owned ball's steering is frozen, the
// object (a UI element under the canvas's bottom-left corner) sits on the ball as the main camera
// shows it, its ring sized to the ball, and its label counts down the seconds left in tenths;
// otherwise it is invisible. Main thread only.
class FreezeBadge : public engine::Component {
 public:
  struct SceneData {
    engine::Ref<engine::UiRect> ring;     // sized to `ringPerBall` times the ball's drawn diameter
    engine::Ref<engine::UiText> seconds;  // "0.8"
    float ringPerBall = 1.5f;
  };

  explicit FreezeBadge(SceneData data) : _data(std::move(data)) {}

  void Update() override;

 private:
  void Hide();

  const SceneData _data;
};

}  // namespace game
