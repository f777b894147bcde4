#include "game/gameplay/wall_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_name.h"

namespace game {
namespace {

// A shaft from -5 to 5 and lands 1 wide: a ball of radius 0.35 sinks into no gap of 0.35 or less
// and drops cleanly through one of 0.76 or more.
constexpr WallFit kFit{.left = -5, .right = 5, .landWidth = 1, .narrowGap = 0.35f, .wideGap = 0.76f};

struct Gaps {
  float left;
  float right;
};

Gaps GapsAfter(const std::vector<float>& x, const std::vector<bool>& shown, bool wideOnLeft, float slide) {
  const float offset = kFit.Offset(x, shown, wideOnLeft, slide);
  float first = 0, last = 0;
  bool any = false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!shown[i]) continue;
    if (!any) first = x[i];
    last = x[i];
    any = true;
  }
  return {first + offset - 0.5f - kFit.left, kFit.right - (last + offset + 0.5f)};
}

struct FitCase {
  std::string name;
  std::vector<float> x;
  std::vector<bool> shown;
};

void PrintTo(const FitCase& fit, std::ostream* out) { *out << fit.name; }

class WallFitTest : public ::testing::TestWithParam<FitCase> {};

// Whatever the spare room and however the layout slides, each wall gap is closed or wide, and at
// least one of them is closed.
TEST_P(WallFitTest, BothWallGapsAreNarrowOrWideAndOneIsClosed) {
  const FitCase& fit = GetParam();
  for (const bool wideOnLeft : {false, true}) {
    for (const float slide : {0.0f, 0.3f, 0.5f, 1.0f}) {
      const Gaps gaps = GapsAfter(fit.x, fit.shown, wideOnLeft, slide);
      SCOPED_TRACE(testing::Message() << "wide on left " << wideOnLeft << ", slide " << slide << ": gaps " << gaps.left
                                      << " and " << gaps.right);
      for (const float gap : {gaps.left, gaps.right}) EXPECT_TRUE(gap <= 0.35f + 1e-4f || gap >= 0.76f - 1e-4f);
      EXPECT_LE(std::min(gaps.left, gaps.right), 0.35f + 1e-4f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, WallFitTest,
    ::testing::Values(FitCase{"longer than the shaft", {0, 2, 4, 6, 8, 10, 12}, std::vector<bool>(7, true)},
                      FitCase{"just fits", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, std::vector<bool>(10, true)},
                      FitCase{"room for two narrow gaps", {0, 1.2f, 2.4f, 3.6f, 4.8f, 6, 7.2f, 8.5f}, std::vector<bool>(8, true)},
                      FitCase{"room between narrow and wide", {0, 2, 4, 6, 8.28f}, std::vector<bool>(5, true)},
                      FitCase{"much room", {0, 2, 4}, {true, true, true}},
                      FitCase{"ends hidden", {0, 2, 4, 6, 8, 10}, {false, true, true, false, true, false}}),
    test_support::CaseName());

TEST(WallFitOffsetTest, LeavesLayoutsAloneWhenUnsetOrBare) {
  EXPECT_EQ(WallFit{}.Offset({0, 2}, {true, true}, false, 0.5f), 0);
  EXPECT_EQ(kFit.Offset({0, 2}, {false, false}, true, 0.5f), 0);
}

// The draws' slide reaches the layout: layouts that line up row after row would leave columns a
// falling ball drops straight through.
TEST(WallFitOffsetTest, TheSlideMovesTheLayout) {
  const std::vector<float> x{0, 2, 4, 6, 8, 10, 12};
  const std::vector<bool> shown(7, true);
  EXPECT_GT(kFit.Offset(x, shown, false, 1) - kFit.Offset(x, shown, false, 0), 1.0f);
}

}  // namespace
}  // namespace game
