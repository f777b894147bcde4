#pragma once

#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace game {

// Starts the platform services once per run: when its scene starts and no service object lives
// yet, it builds one from the service template, which then keeps itself alive across scene
// loads. Later loads find it and build nothing.
class ControllerScript final : public engine::Component {
 public:
  struct SceneData {
    engine::ObjectTemplate service;  // builds the service object, with its ServiceObjectScript
  };

  explicit ControllerScript(SceneData data) : _data(std::move(data)) {}

  void Start() override;

 private:
  SceneData _data;
};

}  // namespace game
