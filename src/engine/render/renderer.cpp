#include "engine/render/renderer.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/render_layer.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

struct DrawItem {
  int32_t order;
  uint64_t serial;
  const SpriteRenderer* renderer;
};

std::vector<DrawItem> CollectSprites(Runtime& runtime) {
  std::vector<DrawItem> items;
  for (Scene* scene : runtime.Scenes().LoadedScenes()) {
    for (const auto& object : scene->Objects()) {
      if (object->IsDestroyMarked() || !object->ActiveInHierarchy()) continue;
      const SpriteRenderer* renderer = object->GetComponent<SpriteRenderer>();
      if (renderer && renderer->Enabled() && renderer->GetSprite()) {
        items.push_back({renderer->SortingOrder(), renderer->CreationSerial(), renderer});
      }
    }
  }
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.order != b.order ? a.order < b.order : a.serial < b.serial;
  });
  return items;
}

bool OutsideOutput(const PixelQuad& quad, float width, float height) {
  float minX = quad.corners[0].x, maxX = minX, minY = quad.corners[0].y, maxY = minY;
  for (const Vec2& corner : quad.corners) {
    minX = std::min(minX, corner.x);
    maxX = std::max(maxX, corner.x);
    minY = std::min(minY, corner.y);
    maxY = std::max(maxY, corner.y);
  }
  return maxX < 0 || maxY < 0 || minX > width || minY > height;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::unique_ptr<RenderBackend> Required(std::unique_ptr<RenderBackend> backend) {
  if (!backend) throw std::invalid_argument("a Renderer needs a back end");
  return backend;
}

}  // namespace

Renderer::Renderer(Runtime& runtime, std::unique_ptr<RenderBackend> backend)
    : _runtime(runtime), _backend(Required(std::move(backend))) {
  _runtime.SetService<Renderer>(this);
  _runtime.AddSystem(*this);
}

Renderer::~Renderer() {
  _runtime.RemoveSystem(*this);
  if (_runtime.Service<Renderer>() == this) _runtime.SetService<Renderer>(nullptr);
}

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
  _backend = Required(std::move(backend));
  _idleTextures.Clear();
}

void Renderer::AddLayer(RenderLayer& layer) {
  if (std::find(_layers.begin(), _layers.end(), &layer) == _layers.end()) _layers.push_back(&layer);
}

void Renderer::RemoveLayer(RenderLayer& layer) { std::erase(_layers, &layer); }

void Renderer::RequestScreenshot(std::filesystem::path file, ScreenshotDone done) {
  _screenshots.push_back({std::move(file), std::move(done)});
}

void Renderer::Render() {
  if (_drawOnDemand && _screenshots.empty()) return;
  const auto started = std::chrono::steady_clock::now();
  DrawFrame();
  SaveScreenshots();
  _backend->Present();
  _stats.lastFrameMilliseconds = MillisecondsSince(started);
}

Image Renderer::Capture() {
  const auto started = std::chrono::steady_clock::now();
  DrawFrame();
  Image image = _backend->ReadPixels();
  _backend->Present();
  _stats.lastFrameMilliseconds = MillisecondsSince(started);
  return image;
}

void Renderer::DrawFrame() {
  ++_stats.frames;
  _stats.spritesDrawn = 0;
  _stats.layerQuadsDrawn = 0;
  _stats.layersDrawn = 0;
  const Camera* camera = Camera::Main(_runtime);
  _backend->BeginFrame(camera ? camera->BackgroundColor() : kNoCameraBackground);
  if (camera) DrawWorld(*camera);
  DrawLayers();
  _idleTextures.ReleaseIdle(*_backend, _runtime.Time().FrameCount());
}

void Renderer::DrawWorld(const Camera& camera) {
  const float width = static_cast<float>(_backend->OutputWidth());
  const float height = static_cast<float>(_backend->OutputHeight());
  const CameraView view = camera.ViewFor(_backend->OutputWidth(), _backend->OutputHeight());
  for (const DrawItem& item : CollectSprites(_runtime)) {
    const std::array<Vec2, 4> corners = item.renderer->WorldCorners();
    PixelQuad quad;
    for (size_t i = 0; i < 4; ++i) quad.corners[i] = view.WorldToPixel(corners[i]);
    if (OutsideOutput(quad, width, height)) continue;
    _backend->DrawQuad(TextureFor(*item.renderer->GetSprite()), quad, item.renderer->Color());
    ++_stats.spritesDrawn;
  }
}

void Renderer::DrawLayers() {
  std::vector<RenderLayer*> layers = _layers;
  std::stable_sort(layers.begin(), layers.end(),
                   [](const RenderLayer* a, const RenderLayer* b) { return a->Order() < b->Order(); });
  for (RenderLayer* layer : layers) {
    // A layer removed by an earlier one this frame is skipped, never touched after its removal.
    if (std::find(_layers.begin(), _layers.end(), layer) == _layers.end()) continue;
    // A failing layer loses its own drawing only; the rest of the frame is still presented.
    GuardStep(fmt::format("{}.Draw", TypeName(typeid(*layer))), [&] { layer->Draw(*this); });
    ++_stats.layersDrawn;
  }
}

void Renderer::SaveScreenshots() {
  if (_screenshots.empty()) return;
  const std::vector<PendingScreenshot> shots = std::move(_screenshots);
  _screenshots.clear();
  std::optional<Image> image;
  std::string readFailure;
  try {
    image = _backend->ReadPixels();
  } catch (const std::exception& error) {
    readFailure = error.what();
  }
  for (const PendingScreenshot& shot : shots) {
    std::optional<std::string> failure;
    if (!image) {
      failure = fmt::format("cannot save '{}': {}", shot.file.string(), readFailure);
    } else {
      try {
        SavePng(*image, shot.file);
      } catch (const std::exception& error) {
        failure = error.what();  // the message names the file
      }
    }
    FinishScreenshot(shot, failure);
  }
}

void Renderer::FinishScreenshot(const PendingScreenshot& shot, const std::optional<std::string>& failure) {
  if (!failure) {
    ++_stats.screenshotsSaved;
    Log::Debug(fmt::format("screenshot saved: {}", shot.file.string()));
  }
  if (shot.done) {
    shot.done(failure);
  } else if (failure) {
    Log::Error(fmt::format("screenshot failed: {}", *failure));
  }
}

TextureId Renderer::TextureFor(const Sprite& sprite) {
  _idleTextures.Drew(sprite, _runtime.Time().FrameCount());
  return sprite.TextureFor(*_backend);
}

void Renderer::DrawSprite(const Sprite& sprite, const PixelQuad& quad, Color tint) {
  _backend->DrawQuad(TextureFor(sprite), quad, tint);
  ++_stats.layerQuadsDrawn;
}

void Renderer::DrawSolid(const PixelQuad& quad, Color color) {
  _backend->DrawQuad(0, quad, color);
  ++_stats.layerQuadsDrawn;
}

PixelQuad Renderer::RectQuad(float left, float top, float width, float height) {
  return {{{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}}};
}

}  // namespace engine
