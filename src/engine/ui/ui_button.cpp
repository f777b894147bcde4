#include "engine/ui/ui_button.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"

namespace engine {

bool UiButton::IsInteractable() const { return IsInteractableUnder(UiGroup::EffectOn(Object())); }

bool UiButton::IsInteractableUnder(const UiGroup::Effect& groups) const {
  return _interactable && IsActiveAndEnabled() && groups.interactable;
}

UiImage* UiButton::TargetImage() const {
  if (UiImage* chosen = _targetImage.Get()) return chosen;
  return Object().GetComponent<UiImage>();
}

void UiButton::SetTargetImage(UiImage* image) { _targetImage = image; }

void UiButton::OnDisable() {
  // Switched off while held it stops looking pressed; the pointer's release still reaches it.
  ShowVisual(ButtonVisual::Normal);
}

void UiButton::Press() {
  if (++_pressCount == 1) _onPress.Invoke();
}

void UiButton::Release() {
  if (_pressCount == 0) return;
  if (--_pressCount == 0) _onRelease.Invoke();
}

void UiButton::Click() { _onClick.Invoke(); }

void UiButton::ShowVisual(ButtonVisual visual) {
  _visual = visual;
  UiImage* image = TargetImage();
  if (!image) return;
  switch (visual) {
    case ButtonVisual::Normal: image->_stateTint = _colors.normal; break;
    case ButtonVisual::Highlighted: image->_stateTint = _colors.highlighted; break;
    case ButtonVisual::Pressed: image->_stateTint = _colors.pressed; break;
    case ButtonVisual::Disabled: image->_stateTint = _colors.disabled; break;
  }
}

}  // namespace engine
