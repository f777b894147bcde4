#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/audio/synth/adsr.h"
#include "engine/audio/synth/band_pass_filter.h"
#include "engine/audio/synth/mixing.h"
#include "engine/audio/synth/one_pole_filter.h"
#include "engine/audio/synth/oscillator.h"
#include "engine/audio/synth/pitch_sweep.h"
#include "engine/audio/synth/random_drift.h"
#include "spectrum.h"
#include "support/test_name.h"

namespace {
using namespace engine::synth;

Signal Render(Oscillator& oscillator, double hz, double seconds) {
  Signal out(FramesFor(seconds));
  for (float& sample : out) sample = oscillator.Next(hz);
  return out;
}

size_t RisingZeroCrossings(const Signal& signal) {
  size_t count = 0;
  for (size_t i = 1; i < signal.size(); ++i) count += signal[i - 1] < 0 && signal[i] >= 0 ? 1 : 0;
  return count;
}

double Mean(const Signal& signal) {
  double sum = 0;
  for (const float x : signal) sum += x;
  return sum / static_cast<double>(signal.size());
}

class PeriodicWaveform : public ::testing::TestWithParam<Waveform> {};

TEST_P(PeriodicWaveform, HasItsFrequencyFullScaleAndNoOffset) {
  Oscillator oscillator(GetParam());
  const Signal second = Render(oscillator, 441, 1.0);
  EXPECT_NEAR(static_cast<double>(RisingZeroCrossings(second)), 441, 1);
  EXPECT_NEAR(Peak(second), 1.0f, 0.1f);
  EXPECT_NEAR(Mean(second), 0.0, 0.01);
}

std::string WaveformName(const ::testing::TestParamInfo<Waveform>& info) {
  switch (info.param) {
    case Waveform::Sine: return "Sine";
    case Waveform::Square: return "Square";
    case Waveform::Saw: return "Saw";
    case Waveform::Noise: return "Noise";
  }
  return "Waveform" + std::to_string(static_cast<int32_t>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Waveforms, PeriodicWaveform,
                         ::testing::Values(Waveform::Sine, Waveform::Square, Waveform::Saw), WaveformName);

TEST(Oscillator, ChangingFrequencyKeepsThePhaseContinuous) {
  Oscillator sine(Waveform::Sine);
  Signal signal = Render(sine, 440, 0.0123);
  const Signal higher = Render(sine, 880, 0.01);
  signal.insert(signal.end(), higher.begin(), higher.end());
  float largestStep = 0;
  for (size_t i = 1; i < signal.size(); ++i) largestStep = std::max(largestStep, std::fabs(signal[i] - signal[i - 1]));
  EXPECT_LE(largestStep, 2 * std::numbers::pi * 880 / 44100 + 1e-3) << "a jump means the phase restarted";
}

TEST(Oscillator, SawIsBandLimited) {
  // A naive 5 kHz saw folds its harmonics back below it (e.g. 8 × 5 kHz → 4.1 kHz).
  Oscillator saw(Waveform::Saw);
  const Signal signal = Render(saw, 5000, 0.1);
  EXPECT_LT(spectrum::PowerAt(signal, 4100), spectrum::PowerAt(signal, 5000) * 0.001);
}

TEST(Oscillator, NoiseIsWhiteAndSeeded) {
  Oscillator a(Waveform::Noise, 7), b(Waveform::Noise, 7), c(Waveform::Noise, 8);
  const Signal first = Render(a, 0, 1.0);
  EXPECT_EQ(first, Render(b, 0, 1.0));
  EXPECT_NE(first, Render(c, 0, 1.0));
  EXPECT_NEAR(Mean(first), 0.0, 0.01);
  EXPECT_NEAR(Rms(first), 1 / std::sqrt(3.0f), 0.01f) << "uniform in [-1, 1]";
}

struct EnvelopeCase {
  const char* name;
  double t;
  double hold;
  float level;
};

class AdsrLevel : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(AdsrLevel, FollowsItsSegments) {
  const Adsr adsr{0.1, 0.1, 0.5f, 0.2};
  const EnvelopeCase c = GetParam();
  EXPECT_NEAR(adsr.Level(c.t, c.hold), c.level, 1e-5) << "t = " << c.t << ", held " << c.hold;
}

INSTANTIATE_TEST_SUITE_P(Segments, AdsrLevel,
                         ::testing::Values(EnvelopeCase{"BeforeTheStart", -0.1, 0.5, 0},
                                           EnvelopeCase{"HalfwayUpTheAttack", 0.05, 0.5, 0.5f},
                                           EnvelopeCase{"TopOfTheAttack", 0.1, 0.5, 1},
                                           EnvelopeCase{"HalfwayDownTheDecay", 0.15, 0.5, 0.75f},
                                           EnvelopeCase{"Sustained", 0.3, 0.5, 0.5f},
                                           EnvelopeCase{"HalfwayThroughTheRelease", 0.6, 0.5, 0.25f},
                                           EnvelopeCase{"Released", 0.7, 0.5, 0},
                                           // let go during the attack: fades from where it got to
                                           EnvelopeCase{"LetGoInTheAttack", 0.05, 0.05, 0.5f},
                                           EnvelopeCase{"FadingFromTheAttack", 0.15, 0.05, 0.25f},
                                           EnvelopeCase{"FadedFromTheAttack", 0.26, 0.05, 0}),
                         test_support::CaseName());

TEST(PitchSweep, GlidesEvenlyInPitchOrInHertz) {
  const PitchSweep octave{220, 880, 1.0};
  EXPECT_DOUBLE_EQ(octave.At(-1), 220);
  EXPECT_NEAR(octave.At(0.5), 440, 1e-9) << "halfway in pitch is the geometric mean";
  EXPECT_DOUBLE_EQ(octave.At(2), 880);
  const PitchSweep linear{220, 880, 1.0, false};
  EXPECT_NEAR(linear.At(0.5), 550, 1e-9);
  EXPECT_DOUBLE_EQ((PitchSweep{300, 100, 0}.At(0)), 100) << "a zero-length sweep is already there";
}

double GainAt(auto& filter, double hz) {
  Oscillator sine(Waveform::Sine);
  Signal out(FramesFor(0.2));
  for (float& sample : out) sample = filter.Process(sine.Next(hz));
  const Signal settled(out.begin() + static_cast<long>(out.size() / 2), out.end());
  return Rms(settled) / (1 / std::sqrt(2.0));
}

TEST(OnePoleFilter, LowPassKeepsTheLowsAndHighPassTheHighs) {
  OnePoleFilter lowAtLow(OnePoleFilter::Mode::LowPass, 1000), lowAtHigh(OnePoleFilter::Mode::LowPass, 1000);
  OnePoleFilter highAtLow(OnePoleFilter::Mode::HighPass, 1000), highAtHigh(OnePoleFilter::Mode::HighPass, 1000);
  EXPECT_GT(GainAt(lowAtLow, 100), 0.95);
  EXPECT_LT(GainAt(lowAtHigh, 10000), 0.15);
  EXPECT_LT(GainAt(highAtLow, 100), 0.15);
  EXPECT_GT(GainAt(highAtHigh, 10000), 0.9);

  OnePoleFilter dcLow(OnePoleFilter::Mode::LowPass, 50), dcHigh(OnePoleFilter::Mode::HighPass, 50);
  float low = 0, high = 0;
  for (int i = 0; i < 44100; ++i) {
    low = dcLow.Process(0.5f);
    high = dcHigh.Process(0.5f);
  }
  EXPECT_NEAR(low, 0.5f, 1e-4f);
  EXPECT_NEAR(high, 0.0f, 1e-4f);
}

TEST(BandPassFilter, PassesItsCentreAndCutsEitherSide) {
  BandPassFilter centre(1000, 2), below(1000, 2), above(1000, 2);
  EXPECT_NEAR(GainAt(centre, 1000), 1.0, 0.03);
  EXPECT_LT(GainAt(below, 250), 0.2);
  EXPECT_LT(GainAt(above, 4000), 0.2);
}

TEST(RandomDrift, WandersSmoothlyWithinRange) {
  RandomDrift drift(4, 3), again(4, 3);
  float previous = drift.Next(), lowest = previous, highest = previous, largestStep = 0;
  EXPECT_EQ(previous, again.Next());
  for (int i = 0; i < 44100; ++i) {
    const float value = drift.Next();
    largestStep = std::max(largestStep, std::fabs(value - previous));
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
    previous = value;
  }
  EXPECT_GE(lowest, -1.0f);
  EXPECT_LE(highest, 1.0f);
  EXPECT_GT(highest - lowest, 0.5f) << "it does wander";
  EXPECT_LT(largestStep, 0.001f) << "four targets a second move slowly";
}

TEST(Mixing, MixIntoAddsAtAnOffsetAndGrows) {
  Signal into{1, 1};
  MixInto(into, Signal{1, 2, 3}, 1, 0.5f);
  EXPECT_EQ(into, (Signal{1, 1.5f, 1, 1.5f}));
  EXPECT_EQ(FramesFor(1.0), 44100u);
  EXPECT_EQ(FramesFor(-1), 0u);
  EXPECT_DOUBLE_EQ(SecondsAt(22050), 0.5);
}

TEST(Mixing, NormalizeAndFadeShapeTheEnds) {
  Signal signal(1000, -0.25f);
  NormalizePeak(signal, 0.8f);
  EXPECT_FLOAT_EQ(Peak(signal), 0.8f);
  FadeEdges(signal, 0.002, 0.002);
  EXPECT_EQ(signal.front(), 0.0f);
  EXPECT_EQ(signal.back(), 0.0f);
  EXPECT_FLOAT_EQ(signal[500], -0.8f);
  Signal silence(10, 0.0f);
  NormalizePeak(silence, 1);
  EXPECT_EQ(Peak(silence), 0.0f);
}

TEST(Mixing, EchoRepeatsAtTheDelayFainterEachTime) {
  Signal impulse(FramesFor(0.35), 0.0f);
  impulse[0] = 1;
  AddEcho(impulse, 0.1, 0.5f, 8000);
  const auto energyFrom = [&](double seconds) {
    float sum = 0;
    for (size_t i = FramesFor(seconds); i < FramesFor(seconds + 0.1); ++i) sum += impulse[i];
    return sum;
  };
  EXPECT_NEAR(energyFrom(0.1), 0.5f, 0.01f);
  EXPECT_NEAR(energyFrom(0.2), 0.25f, 0.01f);
  EXPECT_EQ(impulse.size(), FramesFor(0.35)) << "the echo stays within the signal";
}

TEST(Mixing, FinishClipMakesAMonoClipAtThePeak) {
  Oscillator sine(Waveform::Sine);
  const auto clip = FinishClip("tone", Render(sine, 300, 0.5), 0.5f);
  EXPECT_EQ(clip->Name(), "tone");
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->Frames(), FramesFor(0.5));
  EXPECT_NEAR(Peak(spectrum::ToFloat(*clip)), 0.5f, 0.001f);
}

}  // namespace
