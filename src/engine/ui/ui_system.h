#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"
#include "engine/render/render_layer.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_painter.h"

namespace engine {

class Input;
class Renderer;
class Runtime;
class UiButton;

// Runs the UI: in BeginFrame it takes this frame's touches from the Input service (so make it after
// Input) and sends presses, releases and clicks to buttons; as a render layer it draws every canvas
// over the world. Hit testing goes from the top element down: later siblings above earlier ones,
// children above parents, higher canvas sort orders above lower; only raycast targets whose UiGroups
// all block catch a pointer, and the button owning the topmost one gets it, if it is interactable.
// A touch position maps to the canvas through the Input's output size.
//
// Registers itself as the Runtime's UiSystem service and system, and as a layer of `renderer` (may be
// null: no drawing), for its lifetime. Main thread only.
class UiSystem : public EngineSystem, public RenderLayer {
 public:
  static constexpr int32_t kLayerOrder = 100;
  // The pointer id of Click(); touches use their finger ids.
  static constexpr int32_t kScriptedPointerId = -1;

  UiSystem(Runtime& runtime, Renderer* renderer);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Whether a pointer at `outputPixel` (y up) would land on the UI rather than pass to the world.
  bool IsPointerOverUi(Vec2 outputPixel);
  // Clicks the active button of that name through the pointer path: a press and a release at its
  // centre, now. With several of that name, the first clickable one in drawing order from the top.
  // False, with a warning saying why, when none can be clicked (missing, not interactable, hidden or
  // covered by another element).
  bool Click(std::string_view objectName);
  // The canvas mapping used for touches this frame.
  CanvasScaler PointerScaler() const;

  void BeginFrame() override;
  int32_t Order() const override { return kLayerOrder; }
  void Draw(Renderer& renderer) override;

 private:
  struct Pointer {
    Ref<UiButton> pressed;
    Vec2 canvasPosition;
  };

  UiLayout& Layout();
  void PointerDown(int32_t pointerId, Vec2 canvasPosition);
  void PointerMove(int32_t pointerId, Vec2 canvasPosition);
  void PointerUp(int32_t pointerId, Vec2 canvasPosition, bool mayClick);
  void UpdateVisuals();

  Runtime& _runtime;
  Renderer* _renderer;
  UiLayout _layout;
  // The layout revision the layout was built at: the layout is rebuilt only when it moved.
  std::optional<uint64_t> _layoutRevision;
  UiPainter _painter;
  std::map<int32_t, Pointer> _pointers;
};

}  // namespace engine
