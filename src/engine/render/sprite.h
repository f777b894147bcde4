#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/vectors.h"
#include "engine/render/image.h"
#include "engine/render/render_backend.h"

namespace engine {

// An image to draw in the world or the UI: its pixels, how many of them make one world unit, and the
// pivot that sits at the owner's position. Shared between renderers (std::shared_ptr); its pixels never
// change. Uploaded lazily as one texture per back end; each texture lives until the sprite dies (which
// frees it) or its back end dies (which takes it along). Main thread only.
//
// A sprite made from an image keeps it. A deferred sprite knows only its size and where its pixels come
// from: it makes them when a back end first draws it (or someone reads them) and lets them go once
// uploaded, since every back end keeps its own copy; so a picture that is never drawn (all of them in a
// headless run) costs no memory.
class Sprite : public std::enable_shared_from_this<Sprite> {
 public:
  static constexpr float kDefaultPixelsPerUnit = 100;
  // Gives the sprite's pixels, at the size the sprite was made with; called again for each upload.
  using ImageSource = std::function<Image()>;

  // `pivot` is normalised over the image: (0, 0) bottom-left, (1, 1) top-right, (0.5, 0.5) centre.
  // Throws std::invalid_argument for an empty image or a non-positive pixels-per-unit.
  static std::shared_ptr<Sprite> Create(Image image, float pixelsPerUnit = kDefaultPixelsPerUnit,
                                        Vec2 pivot = {0.5f, 0.5f});
  // The same, sharing an image that others hold too (not null, std::invalid_argument).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<const Image> image, float pixelsPerUnit = kDefaultPixelsPerUnit,
                                        Vec2 pivot = {0.5f, 0.5f});
  // Throws std::invalid_argument for a non-positive size or pixels-per-unit, or no source.
  static std::shared_ptr<Sprite> CreateDeferred(int32_t width, int32_t height, ImageSource source,
                                                float pixelsPerUnit = kDefaultPixelsPerUnit, Vec2 pivot = {0.5f, 0.5f});

  Sprite(std::shared_ptr<const Image> image, float pixelsPerUnit, Vec2 pivot);
  Sprite(int32_t width, int32_t height, ImageSource source, float pixelsPerUnit, Vec2 pivot);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // The pixels: the kept image, or a deferred sprite's made afresh (and not kept). Throws
  // std::runtime_error when a source gives an image of another size.
  std::shared_ptr<const Image> GetImage() const;
  // Whether the sprite holds its pixels in memory (those made from an image do, deferred ones never).
  bool HoldsPixels() const { return _image != nullptr; }
  int32_t Width() const { return _width; }
  int32_t Height() const { return _height; }
  float PixelsPerUnit() const { return _pixelsPerUnit; }
  Vec2 Pivot() const { return _pivot; }
  // The natural size in world units: pixels over pixels-per-unit.
  Vec2 WorldSize() const { return {Width() / _pixelsPerUnit, Height() / _pixelsPerUnit}; }

  // This sprite's texture in `backend`, uploaded on first use. Throws std::runtime_error when the
  // upload fails.
  TextureId TextureFor(RenderBackend& backend) const;
  // Frees this sprite's texture in `backend`, when it has one; the next TextureFor uploads it again.
  void ReleaseTexture(RenderBackend& backend) const;

 private:
  struct Upload {
    std::weak_ptr<const int> backendLife;
    RenderBackend* backend;
    TextureId texture;
  };
  // The upload to `backend`, or end(); forgets the uploads to back ends that have died.
  std::vector<Upload>::iterator UploadIn(const RenderBackend& backend) const;

  std::shared_ptr<const Image> _image;  // null for a deferred sprite
  ImageSource _source;                  // empty for a sprite made from an image
  int32_t _width;
  int32_t _height;
  float _pixelsPerUnit;
  Vec2 _pivot;
  mutable std::vector<Upload> _uploads;
};

}  // namespace engine
