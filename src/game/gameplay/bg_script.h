#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/vectors.h"

namespace game {

// Moves a backdrop against the main camera every frame: from its start position, the camera's
// offset divided by half of `range` across and by `range` up and down, so the backdrop drifts as the
// camera follows the ball. Main thread only.
class BgScript : public engine::Component {
 public:
  static constexpr float kDefaultRange = 2;

  struct SceneData {
    float range = kDefaultRange;  // divisor of the movement; 0 is refused (logged) and the default used
  };

  explicit BgScript(const SceneData& data);

  void Start() override;
  void Update() override;

 private:
  engine::GameObject* CamTrans();

  const SceneData _data;
  engine::Ref<engine::GameObject> _camTrans;
  engine::Vec3 _startPos;
};

}  // namespace game
