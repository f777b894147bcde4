#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {

// The root of a UI tree: its rect is the whole 1080 x 1920 reference canvas (its own UiRect, if any,
// is ignored). Canvases draw in ascending sort order (ties in creation order) and are hit tested from
// the highest down. A canvas under another canvas is just part of that tree. Final, so that the
// runtime's list of canvases is every canvas. Main thread only.
class UiCanvas final : public Component {
 public:
  explicit UiCanvas(int32_t sortOrder = 0) : _sortOrder(sortOrder) {}
  int32_t SortOrder() const { return _sortOrder; }
  void SetSortOrder(int32_t order) { Change(_sortOrder, order); }
  bool RootsLayout() const override { return true; }

 private:
  int32_t _sortOrder;
};

}  // namespace engine
