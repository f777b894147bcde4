#include "engine/ui/ui_group.h"

#include <optional>

#include "engine/core/game_object.h"
#include "engine/ui/ui_canvas.h"

namespace engine {

UiGroup::Effect UiGroup::Combine(Effect parent) const {
  if (!Enabled()) return parent;
  return {parent.alpha * _alpha, parent.interactable && _interactable, parent.blocksRaycasts && _blocksRaycasts};
}

UiGroup::Effect UiGroup::EffectOn(const GameObject& object) {
  Effect effect;
  std::optional<Effect> atTopCanvas;
  for (const Transform* up = &object.GetTransform(); up; up = up->Parent()) {
    const GameObject& at = up->Object();
    if (const UiGroup* group = at.GetComponent<UiGroup>()) effect = group->Combine(effect);
    if (const UiCanvas* canvas = at.GetComponent<UiCanvas>(); canvas && canvas->Enabled()) atTopCanvas = effect;
  }
  return atTopCanvas.value_or(effect);
}

}  // namespace engine
