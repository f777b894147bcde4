#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

// The game's sound cues.
// Synthesising them takes about 0.3 s (seconds under the sanitizers) and every load of "Main" plays
// the same ones, so they are made once per process, on first use, and shared: clips never change.
// Between runs they are kept in the asset cache's disk folder (AssetCache).
struct GameSounds {
  engine::AudioClipPtr goalNet;   // the ball in the net...
  engine::AudioClipPtr goalHorn;  // ...and the stadium's horn, together on a goal
  std::vector<engine::AudioClipPtr> cheers;
  engine::AudioClipPtr coin;
  engine::AudioClipPtr button;
  engine::AudioClipPtr goDown;
  engine::AudioClipPtr bounce;
  engine::AudioClipPtr longWhistle;
  engine::AudioClipPtr shortWhistle;
  engine::AudioClipPtr shortestWhistle;
  engine::AudioClipPtr countdownBeep;  // each number of the countdown
  engine::AudioClipPtr kickOffBeep;    // play begins
};

// Main thread only.
const GameSounds& SharedGameSounds();

}  // namespace game
