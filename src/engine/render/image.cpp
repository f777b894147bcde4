#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/fmt/fmt.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

bool Inside(const Image& image, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < image.width && y < image.height;
}

size_t Offset(const Image& image, int32_t x, int32_t y) {
  return (static_cast<size_t>(y) * image.width + x) * 4;
}

}  // namespace

Color Image::Pixel(int32_t x, int32_t y) const {
  if (!Inside(*this, x, y)) return Color::Clear();
  const uint8_t* p = &rgba[Offset(*this, x, y)];
  return Color::FromRgba8(p[0], p[1], p[2], p[3]);
}

void Image::SetPixel(int32_t x, int32_t y, Color color) {
  if (!Inside(*this, x, y)) return;
  uint8_t* p = &rgba[Offset(*this, x, y)];
  p[0] = Color::ToByte(color.r);
  p[1] = Color::ToByte(color.g);
  p[2] = Color::ToByte(color.b);
  p[3] = Color::ToByte(color.a);
}

void SavePng(const Image& image, const std::filesystem::path& file) {
  if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    throw std::runtime_error(fmt::format("cannot save '{}': the image is empty or malformed", file.string()));
  }
  if (file.has_parent_path()) {
    std::error_code error;
    const std::filesystem::path folder = file.parent_path();
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
      throw std::runtime_error(
          fmt::format("cannot save '{}': '{}' is a file, not a folder", file.string(), folder.string()));
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
      throw std::runtime_error(fmt::format("cannot save '{}': {}", file.string(), error.message()));
    }
  }
  // SDL only reads through the pointer while saving; the cast drops a const it never writes through.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) throw std::runtime_error(fmt::format("cannot save '{}': {}", file.string(), SDL_GetError()));
  if (IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
    throw std::runtime_error(fmt::format("cannot save '{}': {}", file.string(), IMG_GetError()));
  }
}

Image LoadPng(const std::filesystem::path& file) {
  SurfacePtr loaded(IMG_Load(file.string().c_str()));
  if (!loaded) throw std::runtime_error(fmt::format("cannot load image '{}': {}", file.string(), IMG_GetError()));
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) throw std::runtime_error(fmt::format("cannot convert image '{}': {}", file.string(), SDL_GetError()));
  Image image(rgba->w, rgba->h);
  const auto* source = static_cast<const uint8_t*>(rgba->pixels);
  for (int32_t y = 0; y < image.height; ++y) {
    std::memcpy(&image.rgba[static_cast<size_t>(y) * image.width * 4], source + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(image.width) * 4);
  }
  return image;
}

}  // namespace engine
