#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "game/scenes/data/game_data.h"
#include "support/main_scene_fixture.h"

namespace game::testing {
namespace {

// Canvas units (1080 x 1920, y up) to the 540 x 960 capture's pixels (y down).
struct Pixel {
  int32_t x, y;
};
Pixel FromCanvas(float x, float y) { return {static_cast<int32_t>(x * 0.5f), static_cast<int32_t>(960 - y * 0.5f)}; }

::testing::AssertionResult Near(const engine::Image& image, Pixel at, engine::Color expected, int tolerance) {
  const engine::Color got = image.Pixel(at.x, at.y);
  const auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  const int worst = std::max({std::abs(byte(got.r) - byte(expected.r)), std::abs(byte(got.g) - byte(expected.g)),
                              std::abs(byte(got.b) - byte(expected.b))});
  if (worst <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << at.x << ", " << at.y << ") is (" << byte(got.r) << ", "
                                       << byte(got.g) << ", " << byte(got.b) << "), expected (" << byte(expected.r)
                                       << ", " << byte(expected.g) << ", " << byte(expected.b) << ")";
}

class MainScreensDrawTest : public MainSceneFixture {
 protected:
  MainScreensDrawTest() : MainSceneFixture(true), theme(LoadGameData(DefaultGameDataFolder()).ui) {}
  UiData theme;
};

// The main buttons sit where the layout puts them, in the theme's colours, above everything else.
TEST_F(MainScreensDrawTest, ButtonsShowInTheThemeColours) {
  LoadMain();
  // Below the label and the gloss of the play button, left of its text; the title's buttons stand
  // on the banner's strip.
  const float strip = theme.layout.bannerStrip;
  EXPECT_TRUE(Near(renderer->Capture(), FromCanvas(260, 520 + strip), theme.colors.primary, 6));
  EXPECT_TRUE(Near(renderer->Capture(), FromCanvas(400, 300 + strip), theme.colors.secondary, 6));

  Click("StartButton");
  Click("SinglePlayerButton");
  RunFrames(70);
  // The tutorial's close button has appeared by now, in the same green; its card stands clear of the strip.
  EXPECT_TRUE(Near(renderer->Capture(), FromCanvas(260, 150 + 160 + strip / 2 - 50), theme.colors.primary, 6));
}

}  // namespace
}  // namespace game::testing
