#pragma once

#include "engine/core/component.h"

namespace engine {
class UiGroup;
}

namespace game {

// Lets a hint fade away once it has been read: each time the panel above it comes into view the
// hint shows fully for `holdSeconds`, then fades out over `fadeSeconds` of game time, through a UI
// group of its own on the same object (added when missing). The panel itself stays as it is.
// Main thread only.
class FadingHint : public engine::Component {
 public:
  FadingHint(float holdSeconds, float fadeSeconds) : _holdSeconds(holdSeconds), _fadeSeconds(fadeSeconds) {}

  void Awake() override;
  void Update() override;

 private:
  bool PanelInView() const;

  float _holdSeconds;
  float _fadeSeconds;
  float _shownFor = 0;
  engine::UiGroup* _group = nullptr;
};

}  // namespace game
