#pragma once

#include "engine/core/component.h"

namespace game {

// A short-lived effect's own motion over `seconds` of game time from its first frame: its scale
// eases out from `startScale` to `endScale` (overshooting to `peakScale` on the way when that is
// larger), and from `fadeFrom` (a share of the duration) its opacity falls to 0 - the UiGroup's on
// the object, else its SpriteRenderer's alpha. Whoever made the effect destroys it.
// Main thread only.
class EffectAnimation : public engine::Component {
 public:
  struct SceneData {
    float seconds = 1;
    float startScale = 0.3f;
    float peakScale = 1;
    float endScale = 1;
    float fadeFrom = 0.6f;
  };

  explicit EffectAnimation(const SceneData& data) : _data(data) {}

  void Start() override;
  void Update() override;

 private:
  void Apply(float progress);

  const SceneData _data;
  double _startedAt = 0;
};

}  // namespace game
