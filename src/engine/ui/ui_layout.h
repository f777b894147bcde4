#pragma once

#include <vector>

#include "engine/ui/canvas_rect.h"
#include "engine/ui/ui_group.h"

namespace engine {

class GameObject;
class Runtime;
class UiButton;

// One laid-out UI element.
struct UiNode {
  GameObject* object = nullptr;
  CanvasRect bounds;  // canvas units, after the transform scales at and above the element
  Vec2 scale{1, 1};   // the product of those scales: canvas units per layout unit
  Vec2 layoutSize;    // the element's own size before any scale, canvas units
  UiGroup::Effect group;
  bool raycastTarget = false;  // catches pointers (and its groups let it)
  UiButton* button = nullptr;  // its own button, enabled or not
};

// What a pointer lands on: the topmost raycast target under it, and the enabled button that owns it
// (the target itself or its nearest ancestor with one), if any.
struct UiHit {
  const UiNode* node = nullptr;
  UiButton* button = nullptr;
};

// A snapshot of every active UI tree of the loaded scenes, in drawing order: canvases by ascending
// sort order, each tree parent first, children in order. Later elements are on top. A node's group
// alpha is what its groups make of it, faded further under a button that is not Interactable(). Rebuilt whenever
// needed (UI trees change freely between frames); pointers into it last until the next Build.
// Main thread only.
class UiLayout {
 public:
  void Build(Runtime& runtime);
  const std::vector<UiNode>& Nodes() const { return _nodes; }
  // The nodes with a button, in the same order.
  const std::vector<const UiNode*>& ButtonNodes() const { return _buttonNodes; }
  // `canvasPoint` in canvas units.
  UiHit HitTest(Vec2 canvasPoint) const;
  // Null when the object is not laid out (inactive, or not under a canvas).
  const UiNode* Find(const GameObject& object) const;

 private:
  // The canvas-space map of an element's layout space: p -> offset + scale * p, per axis.
  struct Map {
    Vec2 offset;
    Vec2 scale{1, 1};
  };
  void Visit(GameObject& object, const CanvasRect& parentLayout, const Map& parentMap,
             const UiGroup::Effect& parentGroup);
  void Add(GameObject& object, const CanvasRect& bounds, Vec2 scale, Vec2 layoutSize,
           const UiGroup::Effect& parentGroup);

  std::vector<UiNode> _nodes;
  std::vector<const UiNode*> _buttonNodes;
};

}  // namespace engine
