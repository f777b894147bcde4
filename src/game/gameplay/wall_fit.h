#pragma once

#include <vector>

namespace game {

// How a row's layout is placed between the shaft's walls, in the row's own x. A gap beside a wall
// must keep the rule of the gaps between lands: too narrow for the ball to sink into (at most
// `narrowGap`, or none: the row may reach in under a wall) or wide enough to drop through cleanly (at
// least `wideGap`). A gap in between lets the ball sink onto a land's corner against the wall, wedged
// where steering cannot free it. Unset (left not below right), layouts stay where their spacing puts
// them.
struct WallFit {
  float left = 0;  // inner face of the left wall
  float right = 0;
  float landWidth = 0;
  float narrowGap = 0;
  float wideGap = 0;

  bool IsSet() const { return left < right; }
  // How far to move lands standing at `x` (their centres, left to right; `shown` says which stand)
  // so that both wall gaps keep the rule. While the spare room allows, both gaps are narrow and the
  // layout slides between the walls by `slide` (0 to 1), reaching in under them as far as needed;
  // with more room one wall gap is wide (on the left when `wideOnLeft`) and the other end slides in
  // under its wall by `slide`. Sliding each layout keeps the lands of successive rows from lining up
  // into columns that a falling ball drops straight through.
  float Offset(const std::vector<float>& x, const std::vector<bool>& shown, bool wideOnLeft, float slide) const;
};

}  // namespace game
