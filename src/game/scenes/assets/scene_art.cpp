#include "game/scenes/assets/scene_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/procedural/art_canvas.h"
#include "engine/render/procedural/painter.h"

namespace game {
namespace {

using engine::Color;
using engine::Paint;
using engine::Vec2;

const Color kInk{0.05f, 0.07f, 0.14f, 0.95f};

}  // namespace

engine::Image PaintWall(int32_t width, int32_t height, uint32_t seed) {
  engine::Image image = engine::ArtCanvas(width, height, "wall");
  engine::Painter painter(image);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  painter.Fill(Paint::Linear({0, 0}, Color{0.16f, 0.20f, 0.32f, 1}, {w, 0}, Color{0.26f, 0.31f, 0.45f, 1})
                   .WithNoise(w * 0.35f, 0.08f, seed));
  const float seam = std::max(2.0f, w * 0.04f);
  const float panel = w * 1.6f;
  for (float y = panel; y < h; y += panel) {
    const Vec2 line[] = {{0, y}, {w, y}};
    painter.StrokePolyline(line, seam, Paint::Solid(Color{0.08f, 0.10f, 0.18f, 0.9f}));
    const Vec2 light[] = {{0, y + seam}, {w, y + seam}};
    painter.StrokePolyline(light, seam * 0.5f, Paint::Solid(Color::White().WithAlpha(0.10f)));
  }
  engine::Random random(seed);
  for (float y = panel * 0.5f; y < h; y += panel) {
    for (const float x : {w * 0.28f, w * 0.72f}) {
      const Vec2 bolt{x + random.Range(-1.0f, 1.0f), y};
      painter.FillCircle(bolt, seam * 0.9f, Paint::Radial(bolt - Vec2{seam * 0.3f, seam * 0.3f}, seam, Color{0.7f, 0.74f, 0.85f, 1},
                                                          Color{0.25f, 0.28f, 0.38f, 1}));
    }
  }
  painter.FillRoundedBox({w - seam * 2.2f, 0}, {w, h}, 0,
                         Paint::Linear({w - seam * 2.2f, 0}, Color{1, 0.83f, 0.3f, 0}, {w, 0}, Color{1, 0.83f, 0.3f, 0.85f}));
  painter.FillRoundedBox({0, 0}, {seam * 1.2f, h}, 0, Paint::Solid(Color::Black().WithAlpha(0.35f)));
  return image;
}

engine::Image PaintPitBacking(int32_t width, int32_t height, bool glowAtTop) {
  engine::Image image = engine::ArtCanvas(width, height, "pit backing");
  engine::Painter painter(image);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Color glow{0.55f, 0.08f, 0.06f, 1};
  const Color deep{0.03f, 0.02f, 0.05f, 1};
  const Vec2 glowAt{0, glowAtTop ? 0 : h};
  const Vec2 deepAt{0, glowAtTop ? h * 0.45f : h * 0.55f};
  painter.Fill(Paint::Linear(glowAt, glow, deepAt, deep).WithNoise(h * 0.2f, 0.1f, 3));
  const float stripe = std::max(6.0f, h * 0.06f);
  const float band = glowAtTop ? stripe * 0.5f : h - stripe * 1.5f;
  painter.ClipToRoundedBox({0, band}, {w, band + stripe}, 0);
  painter.Fill(Paint::Stripes(Color{0.98f, 0.78f, 0.1f, 1}, Color{0.08f, 0.08f, 0.1f, 1}, stripe * 1.2f, 45));
  painter.ClearClip();
  return image;
}

engine::Image PaintPitch(int32_t width, int32_t height) {
  engine::Image image = engine::ArtCanvas(width, height, "pitch");
  engine::Painter painter(image);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The stadium painting's own pitch colours, so the two meet without a seam in tone.
  painter.Fill(Paint::Stripes(Color{0.30f, 0.62f, 0.22f, 1}, Color{0.25f, 0.54f, 0.18f, 1}, w * 0.16f, 90)
                   .WithNoise(w * 0.03f, 0.06f, 11));
  const float line = std::max(2.0f, w * 0.008f);
  const Paint chalk = Paint::Solid(Color::White().WithAlpha(0.75f));
  const Vec2 box[] = {{w * 0.18f, 0}, {w * 0.18f, h * 0.16f}, {w * 0.82f, h * 0.16f}, {w * 0.82f, 0}};
  painter.StrokePolyline(box, line, chalk);
  const Vec2 goalBox[] = {{w * 0.36f, 0}, {w * 0.36f, h * 0.06f}, {w * 0.64f, h * 0.06f}, {w * 0.64f, 0}};
  painter.StrokePolyline(goalBox, line, chalk);
  painter.FillCircle({w * 0.5f, h * 0.11f}, line * 1.6f, chalk);
  painter.ClipToRoundedBox({0, h * 0.16f}, {w, h}, 0);
  painter.StrokeCircle({w * 0.5f, h * 0.11f}, w * 0.17f, line, chalk);
  painter.ClearClip();
  painter.Fill(Paint::Linear({0, h * 0.4f}, Color::Black().WithAlpha(0), {0, h}, Color::Black().WithAlpha(0.55f)));
  return image;
}

engine::Image PaintDust(int32_t diameter) {
  engine::Image image = engine::ArtCanvas(diameter, diameter, "dust");
  engine::Painter painter(image);
  const float size = static_cast<float>(diameter);
  const Color dust{0.80f, 0.68f, 0.50f, 1};
  const struct {
    Vec2 at;
    float radius;
  } clouds[] = {{{0.30f, 0.62f}, 0.22f}, {{0.70f, 0.62f}, 0.22f}, {{0.50f, 0.52f}, 0.26f},
                {{0.16f, 0.74f}, 0.13f}, {{0.84f, 0.74f}, 0.13f}, {{0.50f, 0.72f}, 0.2f}};
  for (const auto& cloud : clouds) {
    const Vec2 centre = cloud.at * size;
    const float radius = cloud.radius * size;
    painter.FillCircle(centre, radius, Paint::Radial(centre - Vec2{radius * 0.3f, radius * 0.35f}, radius * 1.3f,
                                                     Color{0.95f, 0.88f, 0.74f, 0.9f}, dust.WithAlpha(0.55f)));
  }
  return image;
}

engine::Image PaintArrowUp(int32_t width, int32_t height, Color color) {
  engine::Image image = engine::ArtCanvas(width, height, "arrow");
  engine::Painter painter(image);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float edge = std::max(2.0f, w * 0.06f);
  const std::vector<Vec2> arrow = {{w * 0.5f, edge},         {w - edge, h * 0.5f},     {w * 0.68f, h * 0.5f},
                                   {w * 0.68f, h - edge},    {w * 0.32f, h - edge},    {w * 0.32f, h * 0.5f},
                                   {edge, h * 0.5f}};
  painter.FillPolygon(arrow, Paint::Linear({0, 0}, engine::Shade(color, 1.15f), {0, h}, engine::Shade(color, 0.75f)));
  painter.StrokePolyline(arrow, edge, Paint::Solid(kInk), true);
  return image;
}

engine::Image PaintChevronLeft(int32_t width, int32_t height, Color color) {
  engine::Image image = engine::ArtCanvas(width, height, "chevron");
  engine::Painter painter(image);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float stroke = std::min(w, h) * 0.2f;
  const Vec2 chevron[] = {{w * 0.68f, h * 0.18f}, {w * 0.3f, h * 0.5f}, {w * 0.68f, h * 0.82f}};
  painter.StrokePolyline(chevron, stroke + std::max(3.0f, stroke * 0.3f), Paint::Solid(kInk.WithAlpha(0.6f)));
  painter.StrokePolyline(chevron, stroke, Paint::Solid(color));
  return image;
}

engine::Image CroppedRows(const engine::Image& image, float topShare, float bottomShare) {
  const auto row = [&](float share) {
    return std::clamp(static_cast<int32_t>(std::lround(share * static_cast<float>(image.height))), 0, image.height);
  };
  const int32_t top = row(topShare), bottom = std::max(row(bottomShare), top + 1);
  engine::Image cropped(image.width, bottom - top);
  std::copy(image.rgba.begin() + static_cast<ptrdiff_t>(top) * image.width * 4,
            image.rgba.begin() + static_cast<ptrdiff_t>(bottom) * image.width * 4, cropped.rgba.begin());
  return cropped;
}

engine::Image MirroredX(const engine::Image& image) {
  engine::Image mirrored(image.width, image.height);
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) mirrored.SetPixel(image.width - 1 - x, y, image.Pixel(x, y));
  }
  return mirrored;
}

engine::Image MirroredY(const engine::Image& image) {
  engine::Image mirrored(image.width, image.height);
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) mirrored.SetPixel(x, image.height - 1 - y, image.Pixel(x, y));
  }
  return mirrored;
}

engine::Image PaintFreezeRing(int32_t size, Color danger) {
  engine::Image image = engine::ArtCanvas(size, size, "freeze ring");
  engine::Painter painter(image);
  const float s = static_cast<float>(size);
  const Vec2 centre{s * 0.5f, s * 0.5f};
  const float band = s * 0.07f;
  const float radius = s * 0.5f - band;
  painter.StrokeCircle(centre, radius, band + std::max(2.0f, s * 0.025f), Paint::Solid(kInk));
  painter.StrokeCircle(centre, radius, band, Paint::Solid(danger));
  constexpr int32_t kTicks = 12;
  for (int32_t tick = 0; tick < kTicks; ++tick) {
    const float angle = static_cast<float>(tick) * 6.2831853f / kTicks;
    const Vec2 along{std::cos(angle), std::sin(angle)};
    const Vec2 mark[] = {centre + along * (radius - band * 0.35f), centre + along * (radius + band * 0.35f)};
    painter.StrokePolyline(mark, std::max(1.5f, band * 0.3f), Paint::Solid(Color::White().WithAlpha(0.9f)));
  }
  return image;
}

engine::Image PaintFieldCard(engine::CardColor color, int32_t width, int32_t height) {
  engine::Image image = engine::PaintCard(color, width, height);
  engine::Painter painter(image);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float outline = std::max(2.0f, std::min(w, h) * 0.1f);
  const float corner = std::min(w, h) * 0.14f;
  const Vec2 min{outline * 0.5f, outline * 0.5f}, max{w - outline * 0.5f, h - outline * 0.5f};
  painter.StrokeRoundedBox(min, max, corner, outline, Paint::Solid(kInk));
  const float inset = outline * 1.6f;
  painter.StrokeRoundedBox({inset, inset}, {w - inset, h - inset}, corner * 0.6f, std::max(1.0f, outline * 0.45f),
                           Paint::Solid(Color::White().WithAlpha(0.85f)));
  return image;
}

engine::Image PaintPlayfieldSheet(int32_t width, int32_t height) {
  engine::Image image = engine::ArtCanvas(width, height, "playfield sheet");
  engine::Painter painter(image);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  painter.Fill(Paint::Solid(Color{0.05f, 0.09f, 0.18f, 0.92f}));
  const Color shade = Color::Black().WithAlpha(0.45f);
  const float edge = w * 0.12f;
  painter.FillRoundedBox({0, 0}, {edge, h}, 0, Paint::Linear({0, 0}, shade, {edge, 0}, shade.WithAlpha(0)));
  painter.FillRoundedBox({w - edge, 0}, {w, h}, 0, Paint::Linear({w - edge, 0}, shade.WithAlpha(0), {w, 0}, shade));
  return image;
}

engine::Image PaintShareIcon(int32_t size, Color color) {
  engine::Image image = engine::ArtCanvas(size, size, "share icon");
  engine::Painter painter(image);
  const float s = static_cast<float>(size);
  const Vec2 left{s * 0.28f, s * 0.5f}, top{s * 0.72f, s * 0.24f}, bottom{s * 0.72f, s * 0.76f};
  const Vec2 lines[] = {top, left, bottom};
  painter.StrokePolyline(lines, s * 0.08f, Paint::Solid(color));
  for (const Vec2 dot : {left, top, bottom}) painter.FillCircle(dot, s * 0.13f, Paint::Solid(color));
  return image;
}

engine::Image PaintHand(int32_t size, bool forbidden) {
  engine::Image image = engine::ArtCanvas(size, size, "hand");
  engine::Painter painter(image);
  const float s = static_cast<float>(size);
  const Color skin{0.98f, 0.80f, 0.64f, 1};
  const Color skinShade{0.86f, 0.60f, 0.44f, 1};
  const Paint flesh = Paint::Linear({s * 0.3f, 0}, skin, {s * 0.7f, 0}, skinShade);
  const float outline = std::max(1.5f, s * 0.025f);
  const struct {
    float x, top, width;
  } fingers[] = {{0.34f, 0.20f, 0.09f}, {0.45f, 0.14f, 0.095f}, {0.56f, 0.16f, 0.095f}, {0.67f, 0.24f, 0.085f}};
  for (const auto& finger : fingers) {
    const Vec2 min{s * (finger.x - finger.width * 0.5f), s * finger.top};
    const Vec2 max{s * (finger.x + finger.width * 0.5f), s * 0.62f};
    painter.FillRoundedBox(min, max, s * finger.width * 0.5f, flesh);
    painter.StrokeRoundedBox(min, max, s * finger.width * 0.5f, outline, Paint::Solid(kInk.WithAlpha(0.7f)));
  }
  const std::vector<Vec2> thumb = {{s * 0.30f, s * 0.60f}, {s * 0.14f, s * 0.44f}, {s * 0.20f, s * 0.38f}, {s * 0.36f, s * 0.50f}};
  painter.StrokePolyline(thumb, s * 0.09f + outline * 2, Paint::Solid(kInk.WithAlpha(0.7f)));
  painter.StrokePolyline(thumb, s * 0.09f, Paint::Solid(skin));
  painter.FillRoundedBox({s * 0.28f, s * 0.46f}, {s * 0.73f, s * 0.84f}, s * 0.12f, flesh);
  painter.StrokeRoundedBox({s * 0.28f, s * 0.46f}, {s * 0.73f, s * 0.84f}, s * 0.12f, outline, Paint::Solid(kInk.WithAlpha(0.7f)));
  if (forbidden) {
    const Color red{0.9f, 0.12f, 0.1f, 0.92f};
    const float ring = s * 0.07f;
    painter.StrokeCircle({s * 0.5f, s * 0.5f}, s * 0.5f - ring * 0.6f, ring, Paint::Solid(red));
    const Vec2 bar[] = {{s * 0.2f, s * 0.2f}, {s * 0.8f, s * 0.8f}};
    painter.StrokePolyline(bar, ring, Paint::Solid(red));
  }
  return image;
}

}  // namespace game
