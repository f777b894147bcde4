#pragma once

#include "engine/core/component.h"
#include "engine/ui/canvas_rect.h"

namespace engine {

// Where a UI element sits inside its parent's rect, in canvas units (1080 x 1920 reference canvas,
// origin bottom-left, y up). The anchors are points of the parent rect (0..1 per axis); the element's
// size is the span between them plus Size() (so with both anchors at one point Size() is the size
// itself, and anchors 0 and 1 with Size() 0 fill the parent). The pivot (0..1 of the element) sits at
// AnchoredPosition() from the anchors' pivot-weighted point. The object's transform local scale
// scales the element and its children about the pivot (pop-in animations); its local position is not
// used. Main thread only.
class UiRect : public Component {
 public:
  UiRect() = default;
  // A fixed-size element at one anchor point.
  UiRect(Vec2 anchor, Vec2 anchoredPosition, Vec2 size, Vec2 pivot = {0.5f, 0.5f});

  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  Vec2 Pivot() const { return _pivot; }
  Vec2 AnchoredPosition() const { return _anchoredPosition; }
  Vec2 Size() const { return _size; }

  void SetAnchor(Vec2 anchor) { SetAnchors(anchor, anchor); }
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 pivot) { Change(_pivot, pivot); }
  void SetAnchoredPosition(Vec2 position) { Change(_anchoredPosition, position); }
  void SetSize(Vec2 size) { Change(_size, size); }
  // Fills the parent rect, less `inset` on every side.
  void StretchToParent(float inset = 0);

  // This element's rect when its parent's rect is `parent` (both in the parent's unscaled space).
  CanvasRect LayoutIn(const CanvasRect& parent) const;
  // The pivot point inside `parent`, the centre that the transform's scale works about.
  Vec2 PivotPointIn(const CanvasRect& parent) const;

 private:
  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _anchoredPosition;
  Vec2 _size{100, 100};
};

}  // namespace engine
