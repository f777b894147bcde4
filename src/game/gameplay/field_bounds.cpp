#include "game/gameplay/field_bounds.h"

#include <algorithm>

namespace game {
namespace {

float CentreOnAxis(float target, float half, float low, float high) {
  if (high - low <= 2 * half) return (low + high) * 0.5f;
  return std::clamp(target, low + half, high - half);
}

}  // namespace

engine::Vec2 FieldBounds::ViewCentreFor(engine::Vec2 target, engine::Vec2 halfView) const {
  return {CentreOnAxis(target.x, halfView.x, min.x, max.x), CentreOnAxis(target.y, halfView.y, min.y, max.y)};
}

}  // namespace game
