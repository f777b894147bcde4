#include "game/scenes/ui/advert_art.h"

#include <algorithm>
#include <array>

#include "engine/core/random.h"
#include "engine/render/procedural/painter.h"
#include "engine/render/sprite.h"
#include "game/scenes/data/data_table.h"

namespace game {
namespace {

using engine::Color;
using engine::Paint;
using engine::Vec2;

const std::array<Color, 3> kFallbackPalette = {Color::FromRgba8(0x1b, 0x3a, 0x5c), Color::FromRgba8(0x4c, 0xaf, 0x50),
                                               Color::FromRgba8(0xff, 0xca, 0x28)};

Color PaletteColor(const platform::AdCreative& creative, size_t index) {
  if (index < creative.palette.size()) {
    if (const auto color = ParseHexColor(creative.palette[index])) return color->WithAlpha(1);
  }
  return kFallbackPalette[index];
}

Color Shade(Color color, float amount) { return Color::Lerp(color, Color::Black(), amount).WithAlpha(color.a); }

}  // namespace

engine::Image PaintAdvert(const platform::AdCreative& creative, int32_t width, int32_t height) {
  engine::Image image(width, height);
  engine::Painter painter(image);
  const Color sky = PaletteColor(creative, 0);
  const Color ground = PaletteColor(creative, 1);
  const Color ball = PaletteColor(creative, 2);
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  const float unit = std::min(w, h);
  engine::Random random(creative.seed);

  painter.Fill(Paint::Linear({0, 0}, sky, {0, h}, Shade(sky, 0.45f)).WithNoise(unit * 0.2f, 0.06f, creative.seed));
  painter.Fill(Paint::Stripes(Color::White().WithAlpha(0.05f), Color::Clear(), unit * 0.16f, 35 + random.Range(0.0f, 40.0f)));
  // Platforms in rows, each row a little further down and apart.
  const int32_t rows = 2 + random.Range(0, 3);
  for (int32_t row = 0; row < rows; ++row) {
    const float y = h * (0.3f + 0.6f * (static_cast<float>(row) + random.Range(0.3f, 0.7f)) / static_cast<float>(rows));
    const float thick = unit * 0.07f;
    for (float x = random.Range(-0.2f, 0.1f) * w; x < w;) {
      const float length = random.Range(0.12f, 0.3f) * w;
      painter.FillRoundedBox({x, y}, {x + length, y + thick * 1.4f}, thick * 0.5f, Paint::Solid(Shade(ground, 0.45f)));
      painter.FillRoundedBox({x, y}, {x + length, y + thick * 0.6f}, thick * 0.3f, Paint::Solid(ground));
      x += length + random.Range(0.08f, 0.22f) * w;
    }
  }
  // The ball, lit from the top left, with a ring of the sky's colour.
  const Vec2 center{random.Range(0.25f, 0.75f) * w, random.Range(0.3f, 0.55f) * h};
  const float radius = unit * random.Range(0.2f, 0.28f);
  painter.FillCircle(center + Vec2{radius * 0.12f, radius * 0.15f}, radius, Paint::Solid(Color::Black().WithAlpha(0.3f)));
  painter.FillCircle(center, radius,
                     Paint::Radial(center - Vec2{radius * 0.35f, radius * 0.35f}, radius * 1.5f,
                                   Color::Lerp(ball, Color::White(), 0.45f), Shade(ball, 0.3f)));
  painter.StrokeCircle(center, radius * 0.62f, radius * 0.12f, Paint::Solid(sky.WithAlpha(0.7f)));
  painter.StrokeRoundedBox({1, 1}, {w - 1, h - 1}, unit * 0.08f, unit * 0.025f, Paint::Solid(ball.WithAlpha(0.85f)));
  return image;
}

std::shared_ptr<engine::Sprite> AdvertSprite(const platform::AdCreative& creative, int32_t width, int32_t height) {
  return engine::Sprite::Create(PaintAdvert(creative, width, height));
}

}  // namespace game
