#include "engine/audio/synth/countdown_sounds.h"

#include <cmath>

#include "engine/audio/synth/mixing.h"
#include "engine/audio/synth/oscillator.h"

namespace engine::synth {
namespace {

// A sine with a touch of its third harmonic (a clock speaker, not a pure test tone) that holds for
// `holdSeconds` and then rings out.
Signal Beep(double frequencyHz, double seconds, double holdSeconds) {
  Signal signal(FramesFor(seconds), 0.0f);
  Oscillator fundamental(Waveform::Sine), third(Waveform::Sine);
  for (size_t i = 0; i < signal.size(); ++i) {
    const double t = SecondsAt(i);
    const double envelope = t < holdSeconds ? 1.0 : std::exp(-(t - holdSeconds) / 0.05);
    signal[i] = static_cast<float>((fundamental.Next(frequencyHz) + 0.18 * third.Next(frequencyHz * 3)) * envelope);
  }
  return signal;
}

}  // namespace

AudioClipPtr CountdownBeep() {
  return FinishClip("countdown_beep", Beep(880, kCountdownBeepSeconds, 0.09), 0.6f);
}

AudioClipPtr KickOffBeep() {
  return FinishClip("kick_off_beep", Beep(1760, kKickOffBeepSeconds, 0.4), 0.6f);
}

}  // namespace engine::synth
