#include "engine/render/window_backend.h"

#include <SDL.h>
#include <spdlog/fmt/fmt.h>

#include <stdexcept>

#include "engine/core/log.h"

namespace engine {

WindowBackend::WindowBackend(const WindowOptions& options) {
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, SDL_WINDOW_RESIZABLE);
  if (!window) throw std::runtime_error(fmt::format("cannot open the window: {}", SDL_GetError()));
  AdoptWindow(window);

  SDL_Renderer* renderer = nullptr;
  if (options.renderer == WindowRenderer::Gpu) {
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer = SDL_CreateRenderer(window, -1, flags);
    _accelerated = renderer != nullptr;
    if (!renderer) Log::Debug(fmt::format("no accelerated renderer ({}); drawing in software", SDL_GetError()));
  }
  if (!renderer) {
    // Without this SDL probes OpenGL (loading the whole driver) to decide how to show the window's
    // pixels, even for the software renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  AdoptRenderer(renderer, "the window's renderer");
  if (SDL_RenderSetLogicalSize(renderer, kLogicalWidth, kLogicalHeight) != 0) {
    throw std::runtime_error(fmt::format("cannot letterbox the window: {}", SDL_GetError()));
  }
  SetLetterboxed(true);
  Log::Debug(fmt::format("window renderer: {}", RendererName()));
}

}  // namespace engine
