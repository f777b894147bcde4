#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace engine {
namespace {

constexpr float kDisabledButtonAlpha = 0.45f;

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

bool HasCanvasAbove(const GameObject& object) {
  for (const Transform* up = object.GetTransform().Parent(); up; up = up->Parent()) {
    if (const UiCanvas* canvas = up->Object().GetComponent<UiCanvas>(); canvas && canvas->Enabled()) return true;
  }
  return false;
}

// The root canvases of the loaded scenes by sort order; ties in the order of the scenes and of
// their objects.
std::vector<UiCanvas*> RootCanvases(Runtime& runtime) {
  const std::vector<Scene*> scenes = runtime.Scenes().LoadedScenes();
  struct Entry {
    UiCanvas* canvas;
    size_t scene;
    size_t object;
  };
  std::vector<Entry> entries;
  for (UiCanvas* canvas : runtime.ComponentsOf<UiCanvas>()) {
    GameObject& object = canvas->Object();
    if (object.IsDestroyMarked() || !canvas->Enabled() || !object.ActiveInHierarchy()) continue;
    // The object's own first canvas is the one the tree uses.
    if (object.GetComponent<UiCanvas>() != canvas || HasCanvasAbove(object)) continue;
    const auto scene = std::find(scenes.begin(), scenes.end(), &object.GetScene());
    if (scene == scenes.end()) continue;
    entries.push_back({canvas, static_cast<size_t>(scene - scenes.begin()), object.SceneOrder()});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->SortOrder() != b.canvas->SortOrder()) return a.canvas->SortOrder() < b.canvas->SortOrder();
    return a.scene != b.scene ? a.scene < b.scene : a.object < b.object;
  });
  std::vector<UiCanvas*> canvases;
  for (const Entry& entry : entries) canvases.push_back(entry.canvas);
  return canvases;
}

bool CatchesPointers(const GameObject& object) {
  if (const UiButton* button = object.GetComponent<UiButton>(); button && button->Enabled()) return true;
  if (const UiImage* image = object.GetComponent<UiImage>(); image && image->Enabled() && image->RaycastTarget()) {
    return true;
  }
  const UiText* text = object.GetComponent<UiText>();
  return text && text->Enabled() && text->RaycastTarget();
}

UiButton* OwningButton(const GameObject& target) {
  for (const Transform* up = &target.GetTransform(); up; up = up->Parent()) {
    if (UiButton* button = up->Object().GetComponent<UiButton>(); button && button->Enabled()) return button;
    if (up->Object().GetComponent<UiCanvas>()) break;
  }
  return nullptr;
}

}  // namespace

void UiLayout::Build(Runtime& runtime) {
  _nodes.clear();
  _buttonNodes.clear();
  const CanvasRect canvas{{0, 0}, {CanvasScaler::kReferenceWidth, CanvasScaler::kReferenceHeight}};
  for (UiCanvas* root : RootCanvases(runtime)) {
    // The canvas itself is the whole reference canvas, unscaled.
    GameObject& object = root->Object();
    Add(object, canvas, {1, 1}, canvas.size, {});
    const UiGroup::Effect effect = _nodes.back().group;
    for (Transform* child : object.GetTransform().Children()) Visit(child->Object(), canvas, Map{}, effect);
  }
  for (const UiNode& node : _nodes) {
    if (node.button) _buttonNodes.push_back(&node);
  }
}

void UiLayout::Visit(GameObject& object, const CanvasRect& parentLayout, const Map& parentMap,
                     const UiGroup::Effect& parentGroup) {
  if (!object.ActiveSelf() || object.IsDestroyMarked()) return;
  const UiRect* rect = object.GetComponent<UiRect>();
  const CanvasRect layout = rect ? rect->LayoutIn(parentLayout) : parentLayout;
  const Vec2 pivot = rect ? rect->PivotPointIn(parentLayout) : layout.Center();
  const Vec3 local = object.GetTransform().LocalScale();
  const Vec2 scale{local.x, local.y};
  // Scaling about the pivot: p -> pivot + (p - pivot) * scale, then the parent's map.
  const Map map{parentMap.offset + Mul(Mul(parentMap.scale, pivot), Vec2{1 - scale.x, 1 - scale.y}),
                Mul(parentMap.scale, scale)};
  const Vec2 a = map.offset + Mul(map.scale, layout.min);
  const Vec2 b = map.offset + Mul(map.scale, layout.Max());
  const CanvasRect bounds{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};

  Add(object, bounds, map.scale, layout.size, parentGroup);
  const UiGroup::Effect effect = _nodes.back().group;
  for (Transform* child : object.GetTransform().Children()) Visit(child->Object(), layout, map, effect);
}

void UiLayout::Add(GameObject& object, const CanvasRect& bounds, Vec2 scale, Vec2 layoutSize,
                   const UiGroup::Effect& parentGroup) {
  const UiGroup* group = object.GetComponent<UiGroup>();
  UiGroup::Effect effect = group ? group->Combine(parentGroup) : parentGroup;
  // A button switched off fades with its label and icons, so none of it looks pressable. Only its
  // own flag counts: a panel that is not taking input yet keeps its buttons as they look.
  UiButton* button = object.GetComponent<UiButton>();
  if (button && button->Enabled() && !button->Interactable()) effect.alpha *= kDisabledButtonAlpha;
  _nodes.push_back({&object, bounds, scale, layoutSize, effect, effect.blocksRaycasts && CatchesPointers(object), button});
}

UiHit UiLayout::HitTest(Vec2 canvasPoint) const {
  for (auto it = _nodes.rbegin(); it != _nodes.rend(); ++it) {
    if (it->raycastTarget && it->bounds.Contains(canvasPoint)) return {&*it, OwningButton(*it->object)};
  }
  return {};
}

const UiNode* UiLayout::Find(const GameObject& object) const {
  const auto it =
      std::find_if(_nodes.begin(), _nodes.end(), [&](const UiNode& node) { return node.object == &object; });
  return it == _nodes.end() ? nullptr : &*it;
}

}  // namespace engine
