#include "engine/ui/ui_system.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_button.h"

namespace engine {

UiSystem::UiSystem(Runtime& runtime, Renderer* renderer) : _runtime(runtime), _renderer(renderer) {
  _runtime.SetService<UiSystem>(this);
  _runtime.AddSystem(*this);
  if (_renderer) _renderer->AddLayer(*this);
}

UiSystem::~UiSystem() {
  // A renderer that went first has taken its layers along.
  if (_renderer && _runtime.Service<Renderer>() == _renderer) _renderer->RemoveLayer(*this);
  _runtime.RemoveSystem(*this);
  if (_runtime.Service<UiSystem>() == this) _runtime.SetService<UiSystem>(nullptr);
}

CanvasScaler UiSystem::PointerScaler() const {
  if (const Input* input = _runtime.Service<Input>()) return {input->OutputWidth(), input->OutputHeight()};
  if (_renderer) return {_renderer->Backend().OutputWidth(), _renderer->Backend().OutputHeight()};
  return {kLogicalWidth, kLogicalHeight};
}

UiLayout& UiSystem::Layout() {
  if (_layoutRevision != _runtime.LayoutRevision()) {
    _layout.Build(_runtime);
    _layoutRevision = _runtime.LayoutRevision();
  }
  return _layout;
}

void UiSystem::BeginFrame() {
  if (const Input* input = _runtime.Service<Input>()) {
    const CanvasScaler scaler = PointerScaler();
    for (const Touch& touch : input->Touches()) {
      const Vec2 at = scaler.OutputToCanvas(touch.position);
      switch (touch.phase) {
        case TouchPhase::Began: PointerDown(touch.fingerId, at); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: PointerMove(touch.fingerId, at); break;
        case TouchPhase::Ended: PointerUp(touch.fingerId, at, true); break;
        case TouchPhase::Canceled: PointerUp(touch.fingerId, at, false); break;
      }
    }
  }
  UpdateVisuals();
}

void UiSystem::PointerDown(int32_t pointerId, Vec2 canvasPosition) {
  Pointer& pointer = _pointers[pointerId];
  pointer.canvasPosition = canvasPosition;
  UiButton* button = Layout().HitTest(canvasPosition).button;
  if (!button || !button->IsInteractable()) return;
  pointer.pressed = button;
  button->Press();
}

void UiSystem::PointerMove(int32_t pointerId, Vec2 canvasPosition) {
  if (const auto it = _pointers.find(pointerId); it != _pointers.end()) it->second.canvasPosition = canvasPosition;
}

void UiSystem::PointerUp(int32_t pointerId, Vec2 canvasPosition, bool mayClick) {
  const auto it = _pointers.find(pointerId);
  if (it == _pointers.end()) return;
  UiButton* button = it->second.pressed.Get();
  _pointers.erase(it);
  if (!button) return;
  button->Release();
  if (!mayClick) return;
  // The release handlers may have destroyed or changed the button; look again.
  if (Layout().HitTest(canvasPosition).button == button && button->IsInteractable()) {
    button->Click();
  }
}

void UiSystem::UpdateVisuals() {
  const UiButton* hovered = nullptr;
  if (const Input* input = _runtime.Service<Input>(); input && input->MousePosition()) {
    hovered = Layout().HitTest(PointerScaler().OutputToCanvas(*input->MousePosition())).button;
  }
  for (const UiNode* node : Layout().ButtonNodes()) {
    UiButton* button = node->button;
    if (!button->Enabled()) continue;
    ButtonVisual visual = ButtonVisual::Normal;
    if (!button->IsInteractableUnder(node->group)) {  // the node's groups: no climb per button per frame
      visual = ButtonVisual::Disabled;
    } else if (button->IsPressed()) {
      visual = ButtonVisual::Pressed;
    } else if (button == hovered) {
      visual = ButtonVisual::Highlighted;
    }
    button->ShowVisual(visual);
  }
}

bool UiSystem::IsPointerOverUi(Vec2 outputPixel) {
  return Layout().HitTest(PointerScaler().OutputToCanvas(outputPixel)).node != nullptr;
}

bool UiSystem::Click(std::string_view objectName) {
  const UiLayout& layout = Layout();
  std::string reason;  // why the topmost one of that name could not be clicked
  for (auto it = layout.Nodes().rbegin(); it != layout.Nodes().rend(); ++it) {
    UiButton* button = it->object->Name() == objectName ? it->object->GetComponent<UiButton>() : nullptr;
    if (!button || !button->Enabled()) continue;
    const Vec2 centre = it->bounds.Center();
    const UiHit hit = layout.HitTest(centre);
    if (hit.button == button && button->IsInteractable()) {
      PointerDown(kScriptedPointerId, centre);
      PointerUp(kScriptedPointerId, centre, true);
      return true;
    }
    if (!reason.empty()) continue;
    if (!it->raycastTarget) {
      reason = "its panel lets pointers through (hidden)";
    } else if (!button->IsInteractable()) {
      reason = "it is not interactable";
    } else {
      reason = hit.node ? fmt::format("'{}' covers it", hit.node->object->Name()) : "nothing is hit at its centre";
    }
  }
  if (reason.empty()) reason = "there is no active button of that name";
  Log::Warning(fmt::format("UI click on '{}' did nothing: {}", objectName, reason));
  return false;
}

void UiSystem::Draw(Renderer& renderer) {
  _painter.Begin(renderer);
  for (const UiNode& node : Layout().Nodes()) _painter.DrawNode(node);
}

}  // namespace engine
