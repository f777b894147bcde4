#pragma once

#include <cstdint>

#include "engine/render/color.h"
#include "engine/render/image.h"
#include "engine/render/procedural/art.h"

namespace game {

// The game's own pictures, drawn with the engine's painter in the style of its ready-made art
// (smooth edges, shading, dark outlines). Sizes in pixels; the same arguments give the same pixels.

// A side wall of the shaft: steel-blue stadium concrete with panel seams and a lit inner edge on the
// right (mirror it for the right-hand wall).
engine::Image PaintWall(int32_t width, int32_t height, uint32_t seed);
// The dark backing behind a spike strip, glowing red towards the spikes (at the top of the image
// when `glowAtTop`).
engine::Image PaintPitBacking(int32_t width, int32_t height, bool glowAtTop);
// More of the stadium's pitch: mown stripes across, with the lines of a penalty area near the top.
engine::Image PaintPitch(int32_t width, int32_t height);
// A puff of dust kicked up by the ball: a few soft brown clouds.
engine::Image PaintDust(int32_t diameter);
// A bold upward arrow with an outline.
engine::Image PaintArrowUp(int32_t width, int32_t height, engine::Color color);
// A chunky chevron pointing left (mirror the sprite for right).
engine::Image PaintChevronLeft(int32_t width, int32_t height, engine::Color color);
// The rows of `image` from `topShare` to `bottomShare` of its height (0 top, 1 bottom).
engine::Image CroppedRows(const engine::Image& image, float topShare, float bottomShare);
// The image mirrored left to right, or upside down.
engine::Image MirroredX(const engine::Image& image);
engine::Image MirroredY(const engine::Image& image);
// The ring drawn round a frozen ball: a bold danger-red band with a dark rim and twelve clock ticks,
// empty inside so the ball shows through. `danger` is the one colour of hazards.
engine::Image PaintFreezeRing(int32_t size, engine::Color danger);
// A card as it hangs over a land: the engine's card with a bold dark outline and a white inner line,
// so the small card reads as a card (not a coin) against the lands and the ground.
engine::Image PaintFieldCard(engine::CardColor color, int32_t width, int32_t height);
// The plain ground behind the play area: deep navy, mostly opaque, darker along both sides.
engine::Image PaintPlayfieldSheet(int32_t width, int32_t height);
// The share sign: three dots joined by two lines.
engine::Image PaintShareIcon(int32_t size, engine::Color color);
// An open hand, palm forward, with a "no" ring across it when `forbidden`.
engine::Image PaintHand(int32_t size, bool forbidden);

}  // namespace game
