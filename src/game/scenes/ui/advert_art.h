#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/image.h"
#include "platform/ads/ad_answer.h"

namespace engine {
class Sprite;
}

namespace game {

// An advert's picture, drawn from its creative alone: a sky in the palette's first colour, rows of
// platforms in its second and a ball in its third, placed by the creative's seed, so the same
// creative always looks the same. A palette entry that is no "#RRGGBB" colour falls back to the
// game's own colours.
engine::Image PaintAdvert(const platform::AdCreative& creative, int32_t width, int32_t height);
std::shared_ptr<engine::Sprite> AdvertSprite(const platform::AdCreative& creative, int32_t width, int32_t height);

}  // namespace game
