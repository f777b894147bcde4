#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

// A panel's UI group: opacity, interactable and pointer blocking for this object and everything
// under it. Alphas multiply down the tree; one non-interactable or non-blocking group anywhere above
// an element makes it so. A disabled group has no effect. Main thread only.
class UiGroup : public Component {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) { Change(_alpha, alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha)); }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { Change(_interactable, interactable); }
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks) { Change(_blocksRaycasts, blocks); }
  // A panel shown whole (seen, interactable, catching the pointer) or hidden whole.
  void SetShown(bool shown) {
    SetAlpha(shown ? 1.0f : 0.0f);
    SetInteractable(shown);
    SetBlocksRaycasts(shown);
  }

  // What every group from `object` up to the root canvas of its UI tree makes of it (up to the root
  // object when it is under no canvas): as in the layout, groups above a canvas do not reach its tree.
  struct Effect {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect EffectOn(const GameObject& object);
  // This group's own effect combined into `parent`'s.
  Effect Combine(Effect parent) const;

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
};

}  // namespace engine
