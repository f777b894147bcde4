#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/demo/render_demo.h"
#include "engine/render/offscreen_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/window_backend.h"
#include "support/temp_folder.h"

// The demo must look the same in a real window (OpenGL under Xvfb) as off-screen (software). The test
// starts this very program again under xvfb-run to capture the window; that child run is the test
// below that skips itself unless the variable names a file.

namespace {

constexpr const char* kCaptureVariable = "PLUNKFIELD_DEMO_WINDOW_CAPTURE";

engine::Image CaptureDemo(std::unique_ptr<engine::RenderBackend> backend) {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.Scenes().CreateScene("RenderDemo");
  engine::Renderer renderer(runtime, std::move(backend));
  engine::BuildRenderDemo(scene, renderer.Text());
  runtime.RunFrame(1.0 / 60);
  return renderer.Capture();
}

struct Difference {
  double meanChannel = 0;    // mean absolute difference per colour channel, 0..255
  double largeFraction = 0;  // share of pixels with a channel off by more than 64
};

Difference Compare(const engine::Image& a, const engine::Image& b) {
  Difference result;
  size_t large = 0;
  uint64_t sum = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int d = std::abs(a.rgba[i + c] - b.rgba[i + c]);
      sum += static_cast<uint64_t>(d);
      worst = std::max(worst, d);
    }
    large += worst > 64 ? 1 : 0;
  }
  const double pixels = static_cast<double>(a.rgba.size() / 4);
  result.meanChannel = static_cast<double>(sum) / (pixels * 3);
  result.largeFraction = static_cast<double>(large) / pixels;
  return result;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(RenderDemoWindowChild, CapturesTheDemo) {
  const char* target = std::getenv(kCaptureVariable);
  if (!target) GTEST_SKIP() << "runs only when started by RenderDemo.WindowMatchesOffscreen";
  auto window = std::make_unique<engine::WindowBackend>();
  std::printf("window renderer: %s\n", window->RendererName().c_str());
  engine::SavePng(CaptureDemo(std::move(window)), target);
}

TEST(RenderDemo, WindowMatchesOffscreen) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const test_support::TempFolder folder("demo", test_support::TempFolder::Keep::IfTheTestFailed);
  const std::filesystem::path shot = folder / "window.png";
  const std::filesystem::path log = folder / "child.log";
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  // Leak checking stays off in the child: the X and GL libraries keep allocations until exit.
  const std::string command = "env SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 " + std::string(kCaptureVariable) +
                              "='" + shot.string() + "' xvfb-run -a -s '-screen 0 540x960x24' '" + self.string() +
                              "' --gtest_filter=RenderDemoWindowChild.CapturesTheDemo > '" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_EQ(status, 0) << ReadAll(log);
  ASSERT_TRUE(std::filesystem::exists(shot)) << ReadAll(log);

  const engine::Image window = engine::LoadPng(shot);
  const engine::Image offscreen = CaptureDemo(std::make_unique<engine::OffscreenBackend>());
  ASSERT_EQ(window.width, offscreen.width);
  ASSERT_EQ(window.height, offscreen.height);
  const Difference difference = Compare(window, offscreen);
  // Rotated sprites' edges may land a pixel apart; everything else matches closely.
  EXPECT_LT(difference.meanChannel, 1.5) << ReadAll(log);
  EXPECT_LT(difference.largeFraction, 0.01) << ReadAll(log);
  // And it is a picture, not two blank frames.
  const engine::Image blank = [] {
    engine::OffscreenBackend backend;
    backend.BeginFrame(engine::Color{0.05f, 0.07f, 0.16f, 1});
    return backend.ReadPixels();
  }();
  EXPECT_GT(Compare(offscreen, blank).largeFraction, 0.5);
}
