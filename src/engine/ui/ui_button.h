#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/render/color.h"
#include "engine/ui/ui_group.h"

namespace engine {

class UiImage;

enum class ButtonVisual : int32_t { Normal, Highlighted, Pressed, Disabled };

// State tints, multiplied into the target image's own colour. A button that is not Interactable()
// also fades with everything under it (see UiLayout), so the disabled tint only greys.
struct ButtonColors {
  Color normal = Color::White();
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.7f, 0.7f, 0.7f, 1};
};

// A clickable element. The UiSystem sends it pointers: OnPress when a pointer goes down on it,
// OnRelease when that pointer comes up (wherever it is then, so a held steering button always lets
// go), and OnClick when it comes up over this same button. With several pointers on it, OnPress fires
// for the first and OnRelease for the last. A button that is not IsInteractable() takes no new presses
// and gives no clicks. It catches pointers over its own rect, with or without an image. Handlers run
// on the main thread; one that throws is logged and the others still run.
class UiButton : public Component {
 public:
  Event<>& OnClick() { return _onClick; }
  Event<>& OnPress() { return _onPress; }
  Event<>& OnRelease() { return _onRelease; }

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { Change(_interactable, interactable); }
  // Its own flag, active and enabled, and no UiGroup above it non-interactable.
  bool IsInteractable() const;
  // The same with `groups` for what the UI groups above make of it, as a laid-out node keeps it.
  bool IsInteractableUnder(const UiGroup::Effect& groups) const;

  // The image whose tint shows the state; by default the UiImage on this object.
  UiImage* TargetImage() const;
  void SetTargetImage(UiImage* image);
  const ButtonColors& Colors() const { return _colors; }
  void SetColors(const ButtonColors& colors) { _colors = colors; }
  ButtonVisual Visual() const { return _visual; }
  bool IsPressed() const { return _pressCount > 0; }

  void OnDisable() override;

 private:
  friend class UiSystem;
  void Press();
  void Release();
  void Click();
  void ShowVisual(ButtonVisual visual);

  Event<> _onClick;
  Event<> _onPress;
  Event<> _onRelease;
  Ref<UiImage> _targetImage;
  ButtonColors _colors;
  ButtonVisual _visual = ButtonVisual::Normal;
  int32_t _pressCount = 0;
  bool _interactable = true;
};

}  // namespace engine
