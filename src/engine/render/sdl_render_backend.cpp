#include "engine/render/sdl_render_backend.h"

#include <SDL.h>
#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace engine {
namespace {

constexpr float kTolerance = 1e-3f;     // pixels
constexpr double kAngleTolerance = 1e-3;  // degrees
// SDL's software blitters have fast paths for ARGB8888 onto ARGB8888 and slow generic ones for other
// byte orders; GPU renderers take it as natively.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// The first pixel whose centre lies at or beyond `edge`.
int SnapEdge(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

SDL_Color ToSdl(Color color) {
  return {Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b), Color::ToByte(color.a)};
}

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
bool Near(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) <= kTolerance && std::abs(a.y - b.y) <= kTolerance; }

// A quad that is a rectangle (possibly turned and mirrored), as RenderCopyEx takes it: the destination
// before turning, the turn about its centre (degrees, clockwise on screen) and the flips applied first.
struct RectPlacement {
  SDL_FRect destination;
  double angle;
  int flip;                  // SDL_RendererFlip bits
  int quarterTurns = -1;     // 0..3 when the angle is a whole number of quarter turns, else -1
};

// Turns that are whole quarters snap to the pixels whose centres a GPU would cover, so the software
// renderer's exact blits and the GPU agree pixel for pixel.
void SnapQuarterTurn(RectPlacement& placement, Vec2 center, float width, float height) {
  const double quarters = std::round(placement.angle / 90.0);
  if (std::abs(placement.angle - quarters * 90.0) > kAngleTolerance) return;
  placement.angle = quarters * 90.0;
  placement.quarterTurns = (static_cast<int>(quarters) % 4 + 4) % 4;
  const bool swapped = placement.quarterTurns % 2 == 1;
  const float screenW = swapped ? height : width, screenH = swapped ? width : height;
  const int left = SnapEdge(center.x - screenW * 0.5f), right = SnapEdge(center.x + screenW * 0.5f);
  const int top = SnapEdge(center.y - screenH * 0.5f), bottom = SnapEdge(center.y + screenH * 0.5f);
  const float w = static_cast<float>(swapped ? bottom - top : right - left);
  const float h = static_cast<float>(swapped ? right - left : bottom - top);
  const float cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f;
  placement.destination = {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

// The area a quarter-turned placement covers on screen.
SDL_FRect OnScreen(const RectPlacement& placement) {
  const SDL_FRect& d = placement.destination;
  if (placement.quarterTurns % 2 == 0) return d;
  return {d.x + (d.w - d.h) * 0.5f, d.y + (d.h - d.w) * 0.5f, d.h, d.w};
}

std::optional<RectPlacement> AsRectangle(const PixelQuad& quad) {
  const Vec2* c = quad.corners;
  const Vec2 imageX = c[1] - c[0], imageY = c[3] - c[0];  // the image's axes on screen
  const float width = imageX.Length(), height = imageY.Length();
  if (width < kTolerance || height < kTolerance || !Near(c[2], c[0] + imageX + imageY)) return std::nullopt;
  if (std::abs(Dot(imageX, imageY)) > kTolerance * (width + height)) return std::nullopt;  // sheared
  // With y down an unmirrored image has its y axis a clockwise quarter from its x axis; a mirrored one
  // is drawn flipped vertically, then turned.
  RectPlacement placement{{}, std::atan2(imageX.y, imageX.x) * 180.0 / std::numbers::pi, SDL_FLIP_NONE};
  if (Cross(imageX, imageY) < 0) placement.flip = SDL_FLIP_VERTICAL;
  const Vec2 center = (c[0] + c[2]) * 0.5f;
  placement.destination = {center.x - width * 0.5f, center.y - height * 0.5f, width, height};
  SnapQuarterTurn(placement, center, width, height);
  return placement;
}

void FillSolid(SDL_Renderer* renderer, const SDL_FRect& area, Color tint) {
  const SDL_Color color = ToSdl(tint);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(renderer, &area);
}

// Rectangles go through RenderCopy(Ex): the software renderer blits them (exactly when upright or
// quarter-turned) many times faster than it rasterises two triangles, and a GPU draws the same quad.
void DrawRectangle(SDL_Renderer* renderer, SDL_Texture* texture, const RectPlacement& placement, Color tint) {
  const SDL_Color color = ToSdl(tint);
  const bool upright = placement.quarterTurns == 0 && placement.flip == SDL_FLIP_NONE;
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  if (upright) {
    SDL_RenderCopyF(renderer, texture, nullptr, &placement.destination);
  } else {
    SDL_RenderCopyExF(renderer, texture, nullptr, &placement.destination, placement.angle, nullptr,
                      static_cast<SDL_RendererFlip>(placement.flip));
  }
}

}  // namespace

void SdlRenderBackend::WindowDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlRenderBackend::SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
void SdlRenderBackend::RendererDeleter::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }

SdlRenderBackend::~SdlRenderBackend() {
  for (SDL_Texture* texture : _textures) {
    if (texture) SDL_DestroyTexture(texture);
  }
}

void SdlRenderBackend::AdoptWindow(SDL_Window* window) { _window.reset(window); }

void SdlRenderBackend::AdoptSurface(SDL_Surface* surface) { _surface.reset(surface); }

void SdlRenderBackend::AdoptRenderer(SDL_Renderer* renderer, const char* what) {
  if (!renderer) throw std::runtime_error(fmt::format("cannot create {}: {}", what, SDL_GetError()));
  _renderer.reset(renderer);
}

std::string SdlRenderBackend::RendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(_renderer.get(), &info) != 0 || !info.name) return "unknown";
  return info.name;
}

TextureId SdlRenderBackend::CreateTexture(const Image& image) {
  if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    throw std::runtime_error(fmt::format("cannot make a texture of a {}x{} image", image.width, image.height));
  }
  SDL_Texture* texture =
      SDL_CreateTexture(_renderer.get(), kTextureFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!texture) {
    throw std::runtime_error(fmt::format("cannot make a {}x{} texture: {}", image.width, image.height, SDL_GetError()));
  }
  std::vector<uint8_t> pixels(image.rgba.size());
  SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                    kTextureFormat, pixels.data(), image.width * 4);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), image.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  if (!_freeSlots.empty()) {
    const TextureId id = _freeSlots.back();
    _freeSlots.pop_back();
    _textures[id - 1] = texture;
    return id;
  }
  _textures.push_back(texture);
  return static_cast<TextureId>(_textures.size());
}

void SdlRenderBackend::DestroyTexture(TextureId texture) {
  SDL_Texture* found = Find(texture);
  if (!found) return;
  SDL_DestroyTexture(found);
  _textures[texture - 1] = nullptr;
  _freeSlots.push_back(texture);
}

SDL_Texture* SdlRenderBackend::Find(TextureId texture) const {
  return texture == 0 || texture > _textures.size() ? nullptr : _textures[texture - 1];
}

void SdlRenderBackend::BeginFrame(Color clear) {
  const SDL_Color c = ToSdl(clear);
  if (!_letterboxed) {
    SDL_SetRenderDrawColor(_renderer.get(), c.r, c.g, c.b, c.a);
    SDL_RenderClear(_renderer.get());
    return;
  }
  // RenderClear ignores the viewport: clear the bars, then fill the picture's area.
  SDL_SetRenderDrawColor(_renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(_renderer.get());
  SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer.get(), c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(_renderer.get(), nullptr);
}

void SdlRenderBackend::DrawQuad(TextureId texture, const PixelQuad& quad, Color tint) {
  SDL_Texture* sdlTexture = nullptr;
  if (texture != 0) {
    sdlTexture = Find(texture);
    if (!sdlTexture) return;
  }
  if (const std::optional<RectPlacement> rectangle = AsRectangle(quad)) {
    if (sdlTexture) {
      DrawRectangle(_renderer.get(), sdlTexture, *rectangle, tint);
      return;
    }
    if (rectangle->quarterTurns >= 0) {
      FillSolid(_renderer.get(), OnScreen(*rectangle), tint);
      return;
    }
  }
  static constexpr SDL_FPoint kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  const SDL_Color color = ToSdl(tint);
  SDL_Vertex vertices[4];
  for (int i = 0; i < 4; ++i) vertices[i] = {{quad.corners[i].x, quad.corners[i].y}, color, kUv[i]};
  if (!sdlTexture) SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(_renderer.get(), sdlTexture, vertices, 4, kIndices, 6);
}

Image SdlRenderBackend::ReadPixels() {
  int outputWidth = 0, outputHeight = 0;
  if (SDL_GetRendererOutputSize(_renderer.get(), &outputWidth, &outputHeight) != 0 || outputWidth <= 0 ||
      outputHeight <= 0) {
    throw std::runtime_error(fmt::format("cannot read the picture back: {}", SDL_GetError()));
  }
  // A null rectangle reads the viewport (the letterboxed picture), which never exceeds the output, so a
  // buffer of the output's size is always large enough whatever SDL's rounding. The picture's rows are
  // then closed up in place: a full-size second buffer would double a screenshot's memory.
  std::vector<uint8_t> pixels(static_cast<size_t>(outputWidth) * outputHeight * 4);
  if (SDL_RenderReadPixels(_renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), outputWidth * 4) != 0) {
    throw std::runtime_error(fmt::format("cannot read the picture back: {}", SDL_GetError()));
  }
  SDL_Rect viewport{};
  float scaleX = 1, scaleY = 1;
  SDL_RenderGetViewport(_renderer.get(), &viewport);
  SDL_RenderGetScale(_renderer.get(), &scaleX, &scaleY);
  Image image;
  image.width = std::min(outputWidth, static_cast<int32_t>(std::lround(viewport.w * scaleX)));
  image.height = std::min(outputHeight, static_cast<int32_t>(std::lround(viewport.h * scaleY)));
  const size_t rowBytes = static_cast<size_t>(image.width) * 4;
  for (int32_t y = 1; y < image.height; ++y) {
    // The picture's row never lies after the buffer's, so moving rows in ascending order is safe.
    std::memmove(&pixels[y * rowBytes], &pixels[static_cast<size_t>(y) * outputWidth * 4], rowBytes);
  }
  pixels.resize(rowBytes * image.height);
  for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 255;
  image.rgba = std::move(pixels);
  return image;
}

void SdlRenderBackend::Present() { SDL_RenderPresent(_renderer.get()); }

}  // namespace engine
