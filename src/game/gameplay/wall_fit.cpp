#include "game/gameplay/wall_fit.h"

#include <algorithm>

namespace game {

float WallFit::Offset(const std::vector<float>& x, const std::vector<bool>& shown, bool wideOnLeft) const {
  const auto first = std::find(shown.begin(), shown.end(), true);
  if (!IsSet() || first == shown.end()) return 0;
  const auto last = std::find(shown.rbegin(), shown.rend(), true);
  const float leftEdge = x[static_cast<size_t>(first - shown.begin())] - landWidth * 0.5f;
  const float rightEdge = x[static_cast<size_t>(shown.rend() - last - 1)] + landWidth * 0.5f;
  const float room = (right - left) - (rightEdge - leftEdge);
  float leftGap = room * 0.5f;
  if (room > 2 * narrowGap) {
    const float wide = std::max(room, wideGap);
    leftGap = wideOnLeft ? wide : room - wide;
  }
  return left + leftGap - leftEdge;
}

}  // namespace game
