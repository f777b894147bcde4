#include "game/gameplay/wall_fit.h"

#include <algorithm>

namespace game {

namespace {

// How far in under its wall the closed end of a layout with a wide wall gap may reach.
constexpr float kMostUnderWall = 1;

}  // namespace

float WallFit::Offset(const std::vector<float>& x, const std::vector<bool>& shown, bool wideOnLeft, float slide) const {
  const auto first = std::find(shown.begin(), shown.end(), true);
  if (!IsSet() || first == shown.end()) return 0;
  const auto last = std::find(shown.rbegin(), shown.rend(), true);
  const float leftEdge = x[static_cast<size_t>(first - shown.begin())] - landWidth * 0.5f;
  const float rightEdge = x[static_cast<size_t>(shown.rend() - last - 1)] + landWidth * 0.5f;
  const float room = (right - left) - (rightEdge - leftEdge);
  float leftGap = 0;
  if (room <= 2 * narrowGap) {
    // Both gaps narrow, the layout anywhere from reaching in under the right wall to under the left.
    leftGap = (room - narrowGap) + (2 * narrowGap - room) * slide;
  } else {
    const float narrow = std::min(narrowGap, room - wideGap) - kMostUnderWall * slide;
    leftGap = wideOnLeft ? room - narrow : narrow;
  }
  return left + leftGap - leftEdge;
}

}  // namespace game
