#pragma once

#include <cstdint>

#include "engine/render/color.h"
#include "engine/render/image.h"

namespace engine {

// Ready-made procedural art for the game, drawn at start-up with the Painter: smooth edges, shading
// and outlines. Sizes are in pixels (the image's size); each generator throws std::invalid_argument
// for a size that is not positive. The same arguments always give the same pixels.

enum class CardColor : int32_t { Yellow = 0, Red = 1 };

// A white ball with black pentagons, lit from the top-left.
Image PaintFootball(int32_t diameter);
// A gold coin with a rim and a star.
Image PaintCoin(int32_t diameter);
// A referee's card, portrait.
Image PaintCard(CardColor color, int32_t width, int32_t height);
// The red that marks danger unless the caller gives its own.
inline constexpr Color kDangerRed{0.92f, 0.16f, 0.12f, 1};
// Spikes pointing up from a dark base bar, their faces in `danger` with pale tips, so they read as
// a hazard against any backdrop.
Image PaintSpikeStrip(int32_t width, int32_t height, int32_t spikeCount, Color danger = kDangerRed);
// A platform: mown grass on top of a soil block; `seed` varies the noise and the stones.
Image PaintGrassPlatform(int32_t width, int32_t height, uint32_t seed);
// A goal seen from the side: the front post on the left, the mouth facing left, the net behind it.
// Mirror it to face the other way.
Image PaintGoal(int32_t width, int32_t height);
// A two-band waving flag on a pole (pole on the left).
Image PaintFlag(int32_t width, int32_t height, Color upper, Color lower);
// A stadium at night: sky, floodlights, stands with a crowd and flags, advertising boards, the pitch.
Image PaintStadium(int32_t width, int32_t height, uint32_t seed);
// A jagged comic burst for goal and meme effects.
Image PaintGoalBurst(int32_t diameter, Color color);
// A four-pointed glint with a soft glow.
Image PaintSparkle(int32_t diameter, Color color);

}  // namespace engine
