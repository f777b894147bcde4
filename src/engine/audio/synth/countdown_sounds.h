#pragma once

#include "engine/audio/audio_clip.h"

namespace engine::synth {

inline constexpr double kCountdownBeepSeconds = 0.22;
inline constexpr double kKickOffBeepSeconds = 0.7;

// The stadium clock's beep for one number of the countdown: a short, round A5.
AudioClipPtr CountdownBeep();
// The beep that starts play: an octave above the count, held longer, so "go" is told apart by ear.
AudioClipPtr KickOffBeep();

}  // namespace engine::synth
