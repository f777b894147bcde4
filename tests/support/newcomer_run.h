#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace test_support {

// How a newcomer starts: hands off, or one half-second press of a steering key.
enum class NewcomerTap { None, Left, Right };

struct NewcomerPlan {
  NewcomerTap tap = NewcomerTap::None;
  double tapAfter = 0;  // seconds of play before the tap
  double maxSeconds = 120;  // of play, after which the game is left unfinished
};

std::string TapName(NewcomerTap tap);

// How one game of a player who taps once (or not at all) and then lets go went.
struct NewcomerGame {
  double survived = 0;      // seconds of play
  double afterTap = 0;      // seconds from the release of the tap (or play start) to the end
  bool onFloor = false;     // ended on the floor's spikes
  bool ended = false;       // false when the game was still on after the frames allowed
  float endX = 0, endY = 0;
};

// Settings for the sessions below, as PLUNKFIELD_* variables would set them (GameSessionOptions).
using SessionEnvironment = std::map<std::string, std::string>;

// Plays one seeded game through the menus as a player does, taps as planned and lets the ball go.
NewcomerGame PlayNewcomer(uint64_t seed, const NewcomerPlan& plan, const SessionEnvironment& environment = {});

// How one seeded game of the autopilot went.
struct BotGame {
  double survived = 0;
  int32_t goals = 0;
  int32_t coins = 0;
  bool ended = false;
  float endX = 0, endY = 0;
};

BotGame PlayBot(uint64_t seed, const SessionEnvironment& environment = {}, double maxSeconds = 1800);

}  // namespace test_support
