/*
 * Times how long the panel above the hint has been in view and turns that time into the hint's
 * alpha on each update.
 */
#include "game/scenes/ui/fading_hint.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_group.h"

namespace game {

void FadingHint::Awake() {
  _group = Object().GetComponent<engine::UiGroup>();
  if (!_group) _group = &Object().AddComponent<engine::UiGroup>();
}

// Asks the parent, since the hint's own faded group would read as out of view and restart the
// count.
bool FadingHint::PanelInView() const {
  const engine::Transform* parent = GetTransform().Parent();
  return parent && engine::UiGroup::EffectOn(parent->Object()).alpha > 0;
}

void FadingHint::Update() {
  if (!PanelInView()) {
    _shownFor = 0;
  } else {
    _shownFor += static_cast<float>(GetRuntime().Time().DeltaTime());
  }
  // Holding 3 seconds and fading over 2, the hint is at half alpha after 4. With no fade time the
  // comparison gives 0 or 1, which avoids dividing by zero.
  const float fading = _fadeSeconds > 0 ? (_shownFor - _holdSeconds) / _fadeSeconds : (_shownFor > _holdSeconds);
  _group->SetAlpha(1 - std::clamp(fading, 0.0f, 1.0f));
}

}  // namespace game
