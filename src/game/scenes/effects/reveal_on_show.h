#pragma once

#include "engine/core/component.h"

namespace game {

// Keeps an object invisible until the engine::Animator on it plays "Show", then shows it: at once,
// and for `hideAfterSeconds` of game time when that is positive, after which it fades out again
// (the flags of the backdrop stay, the meme goes). Visibility is the opacity of the object's UiGroup,
// or else the alpha of its SpriteRenderer. Main thread only.
class RevealOnShow : public engine::Component {
 public:
  struct SceneData {
    float hideAfterSeconds = 0;  // 0: stays once shown
    float fadeSeconds = 0.3f;
  };

  explicit RevealOnShow(const SceneData& data) : _data(data) {}

  void Awake() override;
  void Update() override;

 private:
  void SetVisibility(float alpha);

  const SceneData _data;
  bool _wasPlaying = false;
  bool _shown = false;
  double _shownAt = 0;
};

}  // namespace game
