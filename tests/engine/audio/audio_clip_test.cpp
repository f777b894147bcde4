#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/test_name.h"

namespace {
using engine::AudioClip;

struct LengthCase {
  const char* name;
  int32_t channels;
  size_t samples;
  size_t frames;
  double seconds;
};

class AudioClipLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(AudioClipLength, IsFramesOverFrequency) {
  const LengthCase c = GetParam();
  const AudioClip clip("tone", c.channels, std::vector<int16_t>(c.samples, 100));
  EXPECT_EQ(clip.Frames(), c.frames);
  EXPECT_DOUBLE_EQ(clip.LengthSeconds(), c.seconds);
  EXPECT_EQ(clip.ByteLength(), c.samples * 2);
  EXPECT_EQ(clip.Frequency(), 44100);
}

INSTANTIATE_TEST_SUITE_P(MonoAndStereo, AudioClipLength,
                         ::testing::Values(LengthCase{"MonoSecond", 1, 44100, 44100, 1.0},
                                           LengthCase{"StereoHalfSecond", 2, 44100, 22050, 0.5},
                                           LengthCase{"MonoQuarterSecond", 1, 11025, 11025, 0.25},
                                           LengthCase{"StereoEmpty", 2, 0, 0, 0.0}),
                         test_support::CaseName());

TEST(AudioClip, RejectsShapesItCannotPlay) {
  EXPECT_THROW(AudioClip("three", 3, std::vector<int16_t>(9)), std::invalid_argument);
  EXPECT_THROW(AudioClip("none", 0, {}), std::invalid_argument);
  try {
    AudioClip("half frame", 2, std::vector<int16_t>(3));
    FAIL() << "an odd stereo sample count was accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("half frame"), std::string::npos) << "the message names the clip";
  }
}

TEST(AudioClip, FromFloatScalesToFullRangeAndClampsWhatIsBeyond) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> samples{0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f, nan, -0.25f};
  const auto clip = AudioClip::FromFloat("scaled", 2, samples);
  EXPECT_EQ(clip->Name(), "scaled");
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Frames(), 4u);
  EXPECT_EQ(clip->Samples(), (std::vector<int16_t>{0, 32767, -32767, 16384, 32767, -32767, 0, -8192}));
}

}  // namespace
