#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/render/color.h"
#include "engine/render/idle_texture_release.h"
#include "engine/render/image.h"
#include "engine/render/render_backend.h"
#include "engine/render/text_baker.h"

namespace engine {

class Camera;
class CameraView;
class RenderLayer;
class Runtime;
class Sprite;

struct RenderStats {
  int64_t frames = 0;            // frames drawn (Render and Capture)
  int32_t spritesDrawn = 0;      // in the last frame, after culling
  int32_t layerQuadsDrawn = 0;   // in the last frame, through DrawSprite and DrawSolid
  int32_t layersDrawn = 0;       // in the last frame
  double lastFrameMilliseconds = 0;  // CPU time of the last frame, reading back included
  int64_t screenshotsSaved = 0;
};

// Draws the world and the layers over it once per frame (frame phase 5). Registers itself as the
// Runtime's Renderer service and system on construction and removes both on destruction; owns its
// back end and its text baker. Main thread only.
//
// A frame: BeginFrame with the main camera's background (kNoCameraBackground without one), every
// active, enabled SpriteRenderer of the loaded scenes through the main camera by sorting order then
// creation order, every layer by Order, the requested screenshots, Present.
class Renderer : public EngineSystem {
 public:
  static constexpr Color kNoCameraBackground = Color::FromRgba8(20, 22, 28);

  // `backend` must not be null (std::invalid_argument).
  Renderer(Runtime& runtime, std::unique_ptr<RenderBackend> backend);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void Render() override;

  RenderBackend& Backend() { return *_backend; }
  const RenderBackend& Backend() const { return *_backend; }
  // Replaces the back end (not null); sprites upload again on first use, layers stay.
  void SetBackend(std::unique_ptr<RenderBackend> backend);
  TextBaker& Text() { return _text; }

  // Not owned; a layer already added is not added twice.
  void AddLayer(RenderLayer& layer);
  void RemoveLayer(RenderLayer& layer);

  // Told, once the shot was tried, nothing when it was saved or why it was not (the reason names the
  // file). Runs inside Render on the main thread.
  using ScreenshotDone = std::function<void(const std::optional<std::string>& failure)>;

  // Saves a PNG of the next frame drawn by Render, after the layers. A failure goes to `done` when one
  // is given; otherwise it is logged with the file name. Either way the game goes on.
  void RequestScreenshot(std::filesystem::path file, ScreenshotDone done = {});
  // Headless runs nobody watches draw only the frames a screenshot asks for; Capture always draws.
  void SetDrawOnDemand(bool onDemand) { _drawOnDemand = onDemand; }
  // Draws the current frame now and returns it (tests, tools); pending screenshots stay pending.
  Image Capture();

  // For layers: the texture of `sprite` in the current back end, valid for this frame (a sprite not
  // drawn for IdleTextureRelease::kIdleFrames frames of the runtime loses its texture), and quads in
  // output pixels.
  TextureId TextureFor(const Sprite& sprite);
  void DrawSprite(const Sprite& sprite, const PixelQuad& quad, Color tint = Color::White());
  void DrawSolid(const PixelQuad& quad, Color color);
  // An axis-aligned quad: left, top, width, height in output pixels.
  static PixelQuad RectQuad(float left, float top, float width, float height);

  const RenderStats& Stats() const { return _stats; }

 private:
  void DrawFrame();
  void DrawWorld(const Camera& camera);
  void DrawLayers();
  void SaveScreenshots();

  Runtime& _runtime;
  std::unique_ptr<RenderBackend> _backend;
  TextBaker _text;
  std::vector<RenderLayer*> _layers;
  struct PendingScreenshot {
    std::filesystem::path file;
    ScreenshotDone done;
  };
  void FinishScreenshot(const PendingScreenshot& shot, const std::optional<std::string>& failure);

  std::vector<PendingScreenshot> _screenshots;
  IdleTextureRelease _idleTextures;
  RenderStats _stats;
  bool _drawOnDemand = false;
};

}  // namespace engine
