#pragma once

#include <limits>

#include "engine/core/vectors.h"

namespace game {

// The part of the world a camera may show, in world units. By default it has no ends.
struct FieldBounds {
  static constexpr float kNoEnd = std::numeric_limits<float>::infinity();

  engine::Vec2 min{-kNoEnd, -kNoEnd};
  engine::Vec2 max{kNoEnd, kNoEnd};

  // The nearest view centre to `target` whose view, `halfView` to each side, stays inside the field;
  // along an axis where the view is wider than the field, the field's middle.
  engine::Vec2 ViewCentreFor(engine::Vec2 target, engine::Vec2 halfView) const;
};

}  // namespace game
