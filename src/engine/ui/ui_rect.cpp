#include "engine/ui/ui_rect.h"

namespace engine {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

UiRect::UiRect(Vec2 anchor, Vec2 anchoredPosition, Vec2 size, Vec2 pivot)
    : _anchorMin(anchor), _anchorMax(anchor), _pivot(pivot), _anchoredPosition(anchoredPosition), _size(size) {}

void UiRect::SetAnchors(Vec2 min, Vec2 max) {
  Change(_anchorMin, min);
  Change(_anchorMax, max);
}

void UiRect::StretchToParent(float inset) {
  SetAnchors({0, 0}, {1, 1});
  Change(_pivot, {0.5f, 0.5f});
  Change(_anchoredPosition, {});
  Change(_size, {-2 * inset, -2 * inset});
}

Vec2 UiRect::PivotPointIn(const CanvasRect& parent) const {
  const Vec2 low = parent.min + Mul(_anchorMin, parent.size);
  const Vec2 high = parent.min + Mul(_anchorMax, parent.size);
  return low + Mul(high - low, _pivot) + _anchoredPosition;
}

CanvasRect UiRect::LayoutIn(const CanvasRect& parent) const {
  const Vec2 span = Mul(_anchorMax - _anchorMin, parent.size) + _size;
  const Vec2 size{span.x < 0 ? 0 : span.x, span.y < 0 ? 0 : span.y};
  return {PivotPointIn(parent) - Mul(_pivot, size), size};
}

}  // namespace engine
