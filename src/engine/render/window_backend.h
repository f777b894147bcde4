#pragma once

#include <cstdint>
#include <string>

#include "engine/render/sdl_render_backend.h"

namespace engine {

// How the window draws. SDL's software renderer blits the picture on the CPU and shows it through the
// window system's shared memory: a 2D picture of this size holds 60 frames a second with it, and it
// loads no GL driver, whose software rasteriser (what a machine without a GPU, a virtual display or a
// remote session gets) maps tens of megabytes and spins up a thread per core. Gpu asks for an
// accelerated renderer with vsync and falls back to software when there is none.
enum class WindowRenderer : int32_t { Software = 0, Gpu = 1 };

struct WindowOptions {
  std::string title = "Plunkfield";
  int32_t width = kLogicalWidth;  // window size in screen pixels; the picture keeps its logical size
  int32_t height = kLogicalHeight;
  bool vsync = true;  // Gpu only: the software renderer is paced by the frame clock
  WindowRenderer renderer = WindowRenderer::Software;
};

// A resizable window. The picture has the logical size kLogicalWidth x kLogicalHeight and is
// letterboxed at 9:16 whatever the window's shape, so mouse and touch events arrive in logical pixels
// and OutputWidth/OutputHeight always report the logical size. Main thread only.
class WindowBackend : public SdlRenderBackend {
 public:
  // Throws std::runtime_error with SDL's message when no window or renderer can be made.
  explicit WindowBackend(const WindowOptions& options = {});

  int32_t OutputWidth() const override { return kLogicalWidth; }
  int32_t OutputHeight() const override { return kLogicalHeight; }

  // For the input and application layers (window id, title, fullscreen); owned by this back end.
  SDL_Window* NativeWindow() const { return Window(); }
  bool Accelerated() const { return _accelerated; }

 private:
  bool _accelerated = false;
};

}  // namespace engine
