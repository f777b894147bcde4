// An off-screen frame of the game's size through the engine: 200 procedural sprites and 10 baked
// texts at 540 x 960, drawn by the Renderer from the scene. The argument is the share of sprites that
// turn freely (balls, cards); the rest stand upright (platforms, coins, texts) or are mirrored (goals).
// Baselines measured in the same run, interleaved frame by frame: the same quads sent straight to an
// SDL software renderer with SDL_RenderCopy / SDL_RenderCopyEx (so the ratio is what the engine adds:
// the scene walk, sorting, transforms, culling), and an empty frame (clear and present).
// Reports per-frame medians; the goal is at most 3 ms per engine frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_backend.h"
#include "engine/render/procedural/art.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSprites = 200;
constexpr int kTexts = 10;
// The test is on the object's index in the whole scene, not on a count of upright ones. At 10%
// turning, indexes 20 to 199 are upright and 20, 30, ... 190 become goals: 18 of 180.
constexpr int kMirroredEvery = 10;  // every tenth upright sprite is a mirrored goal

// Times are milliseconds per frame; frames is the number of engine frames behind the median.
struct Medians {
  double engine = 0, raw = 0, empty = 0;
  size_t frames = 0;
};
std::map<int, Medians> gResults;  // by rotated percentage; the last run of each wins

// A few sprites shared by many objects, so 200 objects draw from only five images; each text has
// an image of its own.
struct Art {
  std::vector<std::shared_ptr<engine::Sprite>> turning, upright, texts;
  std::shared_ptr<engine::Sprite> goal;
};

Art MakeArt(engine::TextBaker& baker) {
  Art art;
  art.turning = {engine::Sprite::Create(engine::PaintFootball(64)),
                 engine::Sprite::Create(engine::PaintCard(engine::CardColor::Yellow, 40, 56))};
  art.upright = {engine::Sprite::Create(engine::PaintGrassPlatform(160, 50, 1)),
                 engine::Sprite::Create(engine::PaintCoin(48))};
  art.goal = engine::Sprite::Create(engine::PaintGoal(90, 80));
  for (int i = 0; i < kTexts; ++i) {
    art.texts.push_back(engine::Sprite::Create(baker.BakeText("Score " + std::to_string(1000 + i * 37), 30,
                                                              engine::Color::White(), engine::TextAlign::Left, 0, i % 2 == 0)));
  }
  return art;
}

// The fixed seed gives the same scene on each run of one percentage. Turning sprites draw a third
// random number for their angle, so positions differ between percentages from the second object
// on.
void BuildScene(engine::Scene& scene, const Art& art, int rotatedPercent) {
  engine::GameObject& cameraObject = scene.CreateObject("Camera");
  cameraObject.SetTag(engine::Camera::kMainCameraTag);
  cameraObject.AddComponent<engine::Camera>().SetOrthographicSize(4.8f);
  engine::Random random(7);
  // 10% gives 200 * 10 / 100 = 20 turning sprites, at indexes 0 to 19; indexes from kSprites up
  // are the texts.
  const int turning = kSprites * rotatedPercent / 100;
  for (int i = 0; i < kSprites + kTexts; ++i) {
    engine::GameObject& object = scene.CreateObject("Sprite");
    engine::Transform& transform = object.GetTransform();
    transform.SetLocalPosition({random.Range(-2.5f, 2.5f), random.Range(-4.5f, 4.5f)});
    std::shared_ptr<engine::Sprite> sprite;
    int32_t order = 0;
    if (i >= kSprites) {
      sprite = art.texts[static_cast<size_t>(i - kSprites)];
      // Sorting orders layer the scene: upright sprites at 0, goals at 5, turning ones at 10,
      // texts on top at 100.
      order = 100;
    } else if (i < turning) {
      sprite = art.turning[static_cast<size_t>(i) % art.turning.size()];
      transform.SetLocalEulerAngles({0, 0, random.Range(0.0f, 360.0f)});
      order = 10;
    } else if (i % kMirroredEvery == 0) {
      sprite = art.goal;
      // A half turn about the y axis shows the sprite's back, which Place finds through Mirrored()
      // and draws as a horizontal flip.
      transform.SetLocalEulerAngles({0, 180, 0});
      order = 5;
    } else {
      sprite = art.upright[static_cast<size_t>(i) % art.upright.size()];
    }
    object.AddComponent<engine::SpriteRenderer>(std::move(sprite)).SetSortingOrder(order);
  }
}

// The raw baseline: its own SDL software renderer, textures and precomputed placements.
class RawSdl {
 public:
  // Takes a snapshot of the scene, so the main camera and all objects must exist by now; later
  // moves don't reach _placements. _surface is declared before _renderer and so is created first,
  // as the renderer draws into it.
  explicit RawSdl(engine::Runtime& runtime)
      : _surface(SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888)),
        _renderer(SDL_CreateSoftwareRenderer(_surface)) {
    const engine::CameraView view = engine::Camera::Main(runtime)->ViewFor(540, 960);
    std::vector<std::pair<int32_t, Placement>> ordered;
    for (engine::Scene* scene : runtime.Scenes().LoadedScenes()) {
      for (const auto& object : scene->Objects()) {
        if (const auto* sprite = object->GetComponent<engine::SpriteRenderer>()) {
          ordered.emplace_back(sprite->SortingOrder(), Place(*sprite, view));
        }
      }
    }
    // Stable, so sprites of equal order keep the sequence of the scene walk and overlaps come out
    // the same each time.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, placement] : ordered) _placements.push_back(placement);
  }
  // Textures belong to the renderer and the renderer draws into the surface, so they go in that
  // order.
  ~RawSdl() {
    for (auto& [sprite, texture] : _textures) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(_renderer);
    SDL_FreeSurface(_surface);
  }
  RawSdl(const RawSdl&) = delete;
  RawSdl& operator=(const RawSdl&) = delete;

  void Frame(bool withSprites) {
    SDL_SetRenderDrawColor(_renderer, 49, 77, 121, 255);
    SDL_RenderClear(_renderer);
    if (withSprites) {
      for (const Placement& p : _placements) {
        // Upright sprites take the plain copy, without the cost of SDL's rotating path. Negating a
        // zero angle in Place can give -0.0, which still equals 0 here.
        if (p.angle == 0 && p.flip == SDL_FLIP_NONE) {
          SDL_RenderCopyF(_renderer, p.texture, nullptr, &p.destination);
        } else {
          SDL_RenderCopyExF(_renderer, p.texture, nullptr, &p.destination, p.angle, nullptr, p.flip);
        }
      }
    }
    SDL_RenderPresent(_renderer);
  }

 private:
  struct Placement {
    SDL_Texture* texture;
    SDL_FRect destination;
    double angle;
    SDL_RendererFlip flip;
  };

  // Uses the image's own pixel size, without any scale from the view or transform: a 64 x 64
  // sprite centred on (270, 480) gets its corner at (238, 448). The angle is negated because SDL
  // turns clockwise; it turns about the rectangle's middle.
  Placement Place(const engine::SpriteRenderer& sprite, const engine::CameraView& view) {
    const engine::Transform& transform = sprite.GetTransform();
    const engine::Vec2 centre = view.WorldToPixel(transform.Position().XY());
    const float w = static_cast<float>(sprite.GetSprite()->Width()), h = static_cast<float>(sprite.GetSprite()->Height());
    const bool mirrored = transform.WorldMatrix().Mirrored();
    return {Upload(*sprite.GetSprite()), {centre.x - w / 2, centre.y - h / 2, w, h}, -transform.WorldAngle(),
            mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE};
  }

  // Cached by sprite address, so objects sharing a sprite share one texture. The reference is to
  // the map's own slot, null when new, and assigning it below fills the cache.
  SDL_Texture* Upload(const engine::Sprite& sprite) {
    SDL_Texture*& texture = _textures[&sprite];
    if (texture) return texture;
    const std::shared_ptr<const engine::Image> image = sprite.GetImage();
    std::vector<uint8_t> pixels(image->rgba.size());
    // Converts to the surface's own pixel format; rows are tightly packed at four bytes a pixel.
    SDL_ConvertPixels(image->width, image->height, SDL_PIXELFORMAT_RGBA32, image->rgba.data(), image->width * 4,
                      SDL_PIXELFORMAT_ARGB8888, pixels.data(), image->width * 4);
    texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image->width, image->height);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), image->width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
  }

  SDL_Surface* _surface;
  SDL_Renderer* _renderer;
  std::map<const engine::Sprite*, SDL_Texture*> _textures;
  std::vector<Placement> _placements;
};

// Sorts its own copy, so the caller's list keeps its order. An even count gives the upper middle
// value: the third of four.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

template <class F>
double Milliseconds(F&& frame) {
  const auto start = Clock::now();
  frame();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Order matters: the renderer supplies the text baker for the art, and RawSdl reads the finished
// scene. Locals are destroyed in reverse, so the runtime outlives both renderers.
void BM_OffscreenFrame(benchmark::State& state) {
  const int rotatedPercent = static_cast<int>(state.range(0));
  engine::Runtime runtime;
  engine::Scene& scene = runtime.Scenes().CreateScene("Bench");
  engine::Renderer renderer(runtime, std::make_unique<engine::OffscreenBackend>());
  const Art art = MakeArt(renderer.Text());
  BuildScene(scene, art, rotatedPercent);
  RawSdl raw(runtime);
  renderer.Render();  // uploads the textures once
  raw.Frame(true);

  std::vector<double> engineFrames, rawFrames, emptyFrames;
  // Taking one frame of each kind per iteration spreads changes in the machine's speed over all
  // three medians.
  for (auto _ : state) {
    const double engineMs = Milliseconds([&] { renderer.Render(); });
    rawFrames.push_back(Milliseconds([&] { raw.Frame(true); }));
    emptyFrames.push_back(Milliseconds([&] { raw.Frame(false); }));
    engineFrames.push_back(engineMs);
    // Manual time is in seconds and covers the engine frame alone, so the baselines don't count
    // towards the reported time.
    state.SetIterationTime(engineMs / 1000);
  }
  Medians& medians = gResults[rotatedPercent];
  // The library may call this function several times with growing iteration counts; each call
  // replaces the figures of the one before.
  medians = {Median(engineFrames), Median(rawFrames), Median(emptyFrames), engineFrames.size()};
  state.counters["engine_ms"] = medians.engine;
  state.counters["raw_sdl_ms"] = medians.raw;
  state.counters["empty_ms"] = medians.empty;
  state.counters["ratio"] = medians.engine / medians.raw;
  state.counters["drawn"] = renderer.Stats().spritesDrawn;
}

}  // namespace

// The arguments are the turning percentages. The two seconds count engine time only, so the real
// run lasts longer.
BENCHMARK(BM_OffscreenFrame)->Arg(10)->Arg(50)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [rotatedPercent, m] : gResults) {
    std::printf("\noff-screen 540x960 frame, %d sprites (%d%% turning) + %d texts, median of %zu frames:\n", kSprites,
                rotatedPercent, kTexts, m.frames);
    std::printf("  engine Renderer::Render   %.3f ms   goal <= 3 ms: %s\n", m.engine, m.engine <= 3 ? "met" : "MISSED");
    std::printf("  raw SDL, same placements  %.3f ms   ratio engine / raw = %.2f\n", m.raw, m.engine / m.raw);
    std::printf("  empty frame               %.3f ms\n", m.empty);
  }
  // A missed goal shows only in the printed text; the exit code stays 0.
  return 0;
}
