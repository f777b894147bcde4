#include "engine/render/sprite.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

void CheckPixelsPerUnit(float pixelsPerUnit) {
  if (!(pixelsPerUnit > 0)) {
    throw std::invalid_argument(fmt::format("sprite pixels per unit must be positive, not {}", pixelsPerUnit));
  }
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(Image image, float pixelsPerUnit, Vec2 pivot) {
  return Create(std::make_shared<const Image>(std::move(image)), pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Image> image, float pixelsPerUnit, Vec2 pivot) {
  return std::make_shared<Sprite>(std::move(image), pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::CreateDeferred(int32_t width, int32_t height, ImageSource source, float pixelsPerUnit,
                                               Vec2 pivot) {
  return std::make_shared<Sprite>(width, height, std::move(source), pixelsPerUnit, pivot);
}

Sprite::Sprite(std::shared_ptr<const Image> image, float pixelsPerUnit, Vec2 pivot)
    : _image(std::move(image)), _pixelsPerUnit(pixelsPerUnit), _pivot(pivot) {
  if (!_image || _image->Empty()) throw std::invalid_argument("a sprite needs a non-empty image");
  CheckPixelsPerUnit(pixelsPerUnit);
  _width = _image->width;
  _height = _image->height;
}

Sprite::Sprite(int32_t width, int32_t height, ImageSource source, float pixelsPerUnit, Vec2 pivot)
    : _source(std::move(source)), _width(width), _height(height), _pixelsPerUnit(pixelsPerUnit), _pivot(pivot) {
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument(fmt::format("a sprite needs a non-empty size, not {}x{}", width, height));
  }
  if (!_source) throw std::invalid_argument("a deferred sprite needs a source of its pixels");
  CheckPixelsPerUnit(pixelsPerUnit);
}

Sprite::~Sprite() {
  for (const Upload& upload : _uploads) {
    if (!upload.backendLife.expired()) upload.backend->DestroyTexture(upload.texture);
  }
}

std::shared_ptr<const Image> Sprite::GetImage() const {
  if (_image) return _image;
  auto made = std::make_shared<const Image>(_source());
  if (made->width != _width || made->height != _height) {
    throw std::runtime_error(fmt::format("a {}x{} sprite's source gave a {}x{} image", _width, _height, made->width,
                                         made->height));
  }
  return made;
}

std::vector<Sprite::Upload>::iterator Sprite::UploadIn(const RenderBackend& backend) const {
  std::erase_if(_uploads, [](const Upload& upload) { return upload.backendLife.expired(); });
  return std::find_if(_uploads.begin(), _uploads.end(), [&](const Upload& upload) { return upload.backend == &backend; });
}

void Sprite::ReleaseTexture(RenderBackend& backend) const {
  const auto found = UploadIn(backend);
  if (found == _uploads.end()) return;
  backend.DestroyTexture(found->texture);
  _uploads.erase(found);
}

TextureId Sprite::TextureFor(RenderBackend& backend) const {
  if (const auto found = UploadIn(backend); found != _uploads.end()) return found->texture;
  const TextureId texture = backend.CreateTexture(*GetImage());
  _uploads.push_back({backend.Life(), &backend, texture});
  return texture;
}

}  // namespace engine
