#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

// Keeps a UI effect off the ball: every frame it moves the object's UiRect anchor to whichever of two
// heights (shares of the screen's height, from the bottom) lies farther from the owned ball as the
// main camera shows it, so a burst never covers the ball or the rows it is about to meet. Without a
// ball or a camera the effect keeps its place. Main thread only.
class ClearOfBall : public engine::Component {
 public:
  struct SceneData {
    float upperShare = 0.75f;  // just below the score bar
    float lowerShare = 0.36f;  // just above the steering buttons
  };

  explicit ClearOfBall(const SceneData& data) : _data(data) {}

  void Update() override;

 private:
  const SceneData _data;
  engine::Ref<engine::GameObject> _camera;  // the main camera's object, kept: asked every frame
};

}  // namespace game
