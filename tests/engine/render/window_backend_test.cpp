#include "engine/render/window_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "render_fixture.h"

// Under SDL_VIDEODRIVER=dummy a window exists without a display and draws in software, which is
// enough to check the letterboxing arithmetic; the picture itself is compared under Xvfb elsewhere.

namespace {

const engine::Color kPicture{0.2f, 0.4f, 0.6f, 1};
const engine::Color kMark{1, 0, 0, 1};

engine::Image DrawMarkedFrame(engine::WindowBackend& window) {
  window.BeginFrame(kPicture);
  // A 20 x 20 logical square at the picture's centre.
  window.DrawQuad(0, engine::Renderer::RectQuad(260, 470, 20, 20), kMark);
  engine::Image image = window.ReadPixels();
  window.Present();
  return image;
}

}  // namespace

TEST(WindowBackend, IsTitledAndReportsTheLogicalSize) {
  engine::WindowBackend window;
  EXPECT_STREQ(SDL_GetWindowTitle(window.NativeWindow()), "Plunkfield");
  EXPECT_EQ(window.OutputWidth(), 540);
  EXPECT_EQ(window.OutputHeight(), 960);
  EXPECT_TRUE(SDL_GetWindowFlags(window.NativeWindow()) & SDL_WINDOW_RESIZABLE);
  const engine::Image frame = DrawMarkedFrame(window);
  ASSERT_EQ(frame.width, 540);
  ASSERT_EQ(frame.height, 960);
  EXPECT_TRUE(ColorNear(frame, 270, 480, kMark));
  EXPECT_TRUE(ColorNear(frame, 100, 100, kPicture));
}

TEST(WindowBackend, DrawsInSoftwareUnlessAskedForTheGpu) {
  // The software renderer is what keeps a window from loading the GL driver.
  const engine::WindowBackend window;
  EXPECT_EQ(window.RendererName(), "software");
  EXPECT_FALSE(window.Accelerated());
}

TEST(WindowBackend, ScalesThePictureWithTheWindow) {
  engine::WindowBackend window({.width = 1080, .height = 1920});
  EXPECT_EQ(window.OutputWidth(), 540);
  const engine::Image frame = DrawMarkedFrame(window);
  ASSERT_EQ(frame.width, 1080);
  ASSERT_EQ(frame.height, 1920);
  EXPECT_TRUE(ColorNear(frame, 540, 960, kMark));
  EXPECT_TRUE(ColorNear(frame, 540 + 18, 960 + 18, kMark));
  EXPECT_TRUE(ColorNear(frame, 540 + 22, 960, kPicture));
}

TEST(WindowBackend, LetterboxesAWideWindow) {
  engine::WindowBackend window({.width = 1080, .height = 960});
  window.BeginFrame(kPicture);
  window.DrawQuad(0, engine::Renderer::RectQuad(0, 0, 10, 10), kMark);  // the picture's top-left corner
  const engine::Image picture = window.ReadPixels();
  window.Present();
  // Only the 9:16 picture is read back, not the black bars beside it.
  ASSERT_EQ(picture.width, 540);
  ASSERT_EQ(picture.height, 960);
  EXPECT_TRUE(ColorNear(picture, 2, 2, kMark));
  EXPECT_TRUE(ColorNear(picture, 300, 480, kPicture));
}
