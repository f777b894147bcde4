#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/runtime_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

// An off-screen renderer (540 x 960) over a runtime with one scene. The helper camera shows 100 pixels
// per world unit, so world (x, y) lands on pixel (270 + 100 x, 480 - 100 y).
class RenderFixture : public RuntimeFixture {
 public:
  static constexpr engine::Color kBackground = engine::Color::FromRgba8(10, 20, 30);

 protected:
  engine::Camera& AddCamera(engine::Vec3 position = {0, 0, -10}) {
    engine::GameObject& object = scene.CreateObject("Main Camera");
    object.SetTag(engine::Camera::kMainCameraTag);
    object.GetTransform().SetLocalPosition(position);
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(4.8f);
    camera.SetBackgroundColor(kBackground);
    return camera;
  }

  static std::shared_ptr<engine::Sprite> SolidSprite(int32_t width, int32_t height, engine::Color color) {
    engine::Image image(width, height);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) image.SetPixel(x, y, color);
    }
    return engine::Sprite::Create(std::move(image));
  }

  engine::SpriteRenderer& AddSprite(std::shared_ptr<engine::Sprite> sprite, engine::Vec3 position = {},
                                    std::string name = "Sprite") {
    engine::GameObject& object = scene.CreateObject(std::move(name));
    object.GetTransform().SetLocalPosition(position);
    return object.AddComponent<engine::SpriteRenderer>(std::move(sprite));
  }

  engine::OffscreenBackend& Offscreen() { return dynamic_cast<engine::OffscreenBackend&>(renderer.Backend()); }

  engine::Renderer renderer{runtime, std::make_unique<engine::OffscreenBackend>()};
};

// Channels within `tolerance` (0..255 steps) of `expected`, alpha ignored (captures are opaque).
inline ::testing::AssertionResult ColorNear(const engine::Image& image, int32_t x, int32_t y, engine::Color expected,
                                            int tolerance = 2) {
  const engine::Color got = image.Pixel(x, y);
  const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  const bool near = std::abs(channel(got.r) - channel(expected.r)) <= tolerance &&
                    std::abs(channel(got.g) - channel(expected.g)) <= tolerance &&
                    std::abs(channel(got.b) - channel(expected.b)) <= tolerance;
  if (near) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << channel(got.r) << ", "
                                       << channel(got.g) << ", " << channel(got.b) << "), expected ("
                                       << channel(expected.r) << ", " << channel(expected.g) << ", "
                                       << channel(expected.b) << ")";
}
