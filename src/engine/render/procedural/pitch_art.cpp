#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/render/procedural/art.h"
#include "engine/render/procedural/art_canvas.h"
#include "engine/render/procedural/painter.h"

namespace engine {
namespace {

const Color kGrassLight{0.45f, 0.78f, 0.25f, 1};
const Color kGrassDark{0.33f, 0.64f, 0.18f, 1};
const Color kSoilTop{0.58f, 0.38f, 0.21f, 1};
const Color kSoilBottom{0.36f, 0.22f, 0.12f, 1};

void PaintStones(Painter& painter, Random& random, Vec2 min, Vec2 max, float scale) {
  const int32_t count = std::max(2, static_cast<int32_t>((max.x - min.x) / (scale * 3)));
  for (int32_t i = 0; i < count; ++i) {
    const Vec2 at{random.Range(min.x + scale, max.x - scale), random.Range(min.y + scale, max.y - scale)};
    const Vec2 radii{random.Range(0.4f, 0.9f) * scale, random.Range(0.25f, 0.55f) * scale};
    const float tone = random.Range(0.65f, 1.25f);
    painter.FillEllipse(at, radii, Paint::Solid(Shade(kSoilBottom, tone).WithAlpha(0.7f)));
  }
}

// Tufts hanging over the soil from the grass's lower edge.
void PaintBlades(Painter& painter, Random& random, float width, float edge, float length) {
  for (float x = length * 0.5f; x < width - length * 0.5f; x += random.Range(0.5f, 1.1f) * length) {
    const float hang = random.Range(0.4f, 1.0f) * length;
    const float half = random.Range(0.25f, 0.45f) * length;
    const std::vector<Vec2> blade = {{x - half, edge - 1}, {x + half, edge - 1}, {x + random.Range(-0.2f, 0.2f) * length, edge + hang}};
    painter.FillPolygon(blade, Paint::Solid(random.Range(0.0f, 1.0f) < 0.5f ? kGrassDark : Shade(kGrassDark, 0.85f)));
  }
}

}  // namespace

Image PaintGrassPlatform(int32_t width, int32_t height, uint32_t seed) {
  Image image = ArtCanvas(width, height, "grass platform");
  Painter painter(image);
  Random random(seed);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float corner = std::min(w, h) * 0.22f;
  const float grassBottom = h * 0.45f;
  const float outline = std::max(1.2f, h * 0.04f);

  const Vec2 soilMin{0.5f, h * 0.25f}, soilMax{w - 0.5f, h - 0.5f};
  painter.FillRoundedBox(soilMin, soilMax, corner,
                         Paint::Linear({0, soilMin.y}, kSoilTop, {0, soilMax.y}, kSoilBottom).WithNoise(h * 0.18f, 0.12f, seed));
  painter.ClipToRoundedBox(soilMin, soilMax, corner);
  PaintStones(painter, random, {0, grassBottom}, {w, h}, h * 0.08f);
  painter.ClearClip();
  painter.StrokeRoundedBox(soilMin, soilMax, corner, outline, Paint::Solid(Color{0.22f, 0.12f, 0.06f, 0.9f}));

  const Vec2 grassMin{0.5f, 0.5f}, grassMax{w - 0.5f, grassBottom};
  const float period = std::max(4.0f, h * 0.5f);
  painter.FillRoundedBox(grassMin, grassMax, corner,
                         Paint::Stripes(kGrassLight, kGrassDark, period, 0).WithNoise(h * 0.12f, 0.08f, seed + 7));
  painter.ClipToRoundedBox(grassMin, grassMax, corner);
  painter.FillRoundedBox({0, 0}, {w, grassBottom * 0.35f}, 0, Paint::Solid(Color{1, 1, 0.8f, 0.18f}));
  painter.ClearClip();
  PaintBlades(painter, random, w, grassBottom, h * 0.16f);
  painter.StrokeRoundedBox(grassMin, grassMax, corner, outline, Paint::Solid(Color{0.12f, 0.32f, 0.08f, 0.95f}));
  return image;
}

Image PaintSpikeStrip(int32_t width, int32_t height, int32_t spikeCount, Color danger) {
  Image image = ArtCanvas(width, height, "spike strip");
  Painter painter(image);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const int32_t count = std::max(1, spikeCount);
  const float baseTop = h * 0.78f;
  const float spike = w / static_cast<float>(count);
  const float outline = std::max(1.0f, h * 0.035f);
  const Paint edge = Paint::Solid(Color{0.10f, 0.11f, 0.14f, 0.95f});

  for (int32_t i = 0; i < count; ++i) {
    const float left = spike * static_cast<float>(i) + outline * 0.5f;
    const float right = spike * static_cast<float>(i + 1) - outline * 0.5f;
    const Vec2 tip{(left + right) * 0.5f, outline};
    // Two faces, lit from the left, make each spike read as a pyramid.
    const std::vector<Vec2> litFace = {tip, {tip.x, baseTop + 1}, {left, baseTop + 1}};
    const std::vector<Vec2> shadowFace = {tip, {right, baseTop + 1}, {tip.x, baseTop + 1}};
    painter.FillPolygon(litFace, Paint::Linear(tip, Color::Lerp(danger, Color::White(), 0.45f), {left, baseTop}, danger));
    painter.FillPolygon(shadowFace, Paint::Linear(tip, Shade(danger, 0.85f), {right, baseTop}, Shade(danger, 0.45f)));
    const std::vector<Vec2> outlinePoints = {{left, baseTop + 1}, tip, {right, baseTop + 1}};
    painter.StrokePolyline(outlinePoints, outline, edge);
  }
  const Vec2 baseMin{outline * 0.5f, baseTop}, baseMax{w - outline * 0.5f, h - outline * 0.5f};
  painter.FillRoundedBox(baseMin, baseMax, (baseMax.y - baseMin.y) * 0.3f,
                         Paint::Linear({0, baseMin.y}, Color{0.22f, 0.20f, 0.24f, 1}, {0, baseMax.y}, Color{0.08f, 0.07f, 0.09f, 1}));
  painter.StrokeRoundedBox(baseMin, baseMax, (baseMax.y - baseMin.y) * 0.3f, outline, edge);
  return image;
}

}  // namespace engine
