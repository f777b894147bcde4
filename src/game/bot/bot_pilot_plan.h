#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/vectors.h"
#include "engine/input/key_code.h"

namespace game {

// The autopilot's decisions, as pure functions of what it sees of the field, so they can be tried
// on small hand-made fields. World units, x across the shaft (0 in its middle), y up.

// A span of x, such as the back net of a goal.
struct BotSpan {
  float left = 0;
  float right = 0;
};

// One land that shows, with the x of each thing standing on it (the span of what touching ends the
// game or shows a card).
struct BotLand {
  float left = 0;
  float right = 0;
  float top = 0;
  std::optional<float> coin;
  std::optional<BotSpan> spike;
  std::optional<BotSpan> card;
  bool redCard = false;
  std::optional<float> goal;   // the middle of a scoring zone not scored yet
  std::optional<BotSpan> net;  // a goal's back net, which no ball rolls through
};

// The shaft's ends as the ball meets them: the walls' inner faces and where the spike strips across
// the top and the bottom start to hurt.
struct BotShaft {
  float left = 0;
  float right = 0;
  float topSpikes = 0;
  float bottomSpikes = 0;
};

struct BotView {
  BotShaft shaft;
  float ballRadius = 0;
  float fall = 0;  // the ball's downward acceleration in free fall, units / s^2
  engine::Vec2 ball;
  engine::Vec2 velocity;  // units / s
  std::vector<BotLand> lands;
  int32_t yellowCards = 0;  // one more yellow is a red card
};

// The x the ball should head for now: a coin or goal it can reach on its land, an edge to drop off
// towards a better land below, a safe spot to wait on, or in the air the best land to come down on.
// The ball is kept between the top and bottom spikes by preferring a band of heights, as far below
// the top spikes as a land takes to carry it up there and as far above the bottom ones as leaves
// rows to catch a fall.
float PlanTargetX(const BotView& view);

// The key to hold now (A, D or None) to bring a ball at `x` moving at `vx` to `target` without
// running past it: it brakes by steering against its own motion.
engine::KeyCode SteerKey(float x, float vx, float target);

}  // namespace game
