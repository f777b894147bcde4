#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/audio/synth/ball_sounds.h"
#include "engine/audio/synth/countdown_sounds.h"
#include "engine/audio/synth/crowd_cheer.h"
#include "engine/audio/synth/goal_sounds.h"
#include "engine/audio/synth/interface_sounds.h"
#include "engine/audio/synth/mixing.h"
#include "engine/audio/synth/referee_whistle.h"
#include "spectrum.h"
#include "support/test_name.h"

namespace {
using namespace engine::synth;
using engine::AudioClipPtr;

struct SoundCase {
  std::string name;
  std::function<AudioClipPtr()> make;
  double seconds;
};

std::vector<SoundCase> AllSounds() {
  std::vector<SoundCase> cases{
      {"whistle_long", [] { return RefereeWhistle(WhistleKind::Long); }, RefereeWhistleSeconds(WhistleKind::Long)},
      {"whistle_short", [] { return RefereeWhistle(WhistleKind::Short); }, RefereeWhistleSeconds(WhistleKind::Short)},
      {"whistle_shortest", [] { return RefereeWhistle(WhistleKind::Shortest); },
       RefereeWhistleSeconds(WhistleKind::Shortest)},
      {"goal_net", [] { return GoalNet(); }, kGoalNetSeconds},
      {"goal_horn", [] { return GoalHorn(); }, kGoalHornSeconds},
      {"coin", [] { return CoinPickup(); }, kCoinPickupSeconds},
      {"button", [] { return ButtonClick(); }, kButtonClickSeconds},
      {"ball_bounce", [] { return BallBounce(); }, kBallBounceSeconds},
      {"go_down", [] { return GoDown(); }, kGoDownSeconds},
      {"countdown_beep", [] { return CountdownBeep(); }, kCountdownBeepSeconds},
      {"kick_off_beep", [] { return KickOffBeep(); }, kKickOffBeepSeconds},
  };
  for (int32_t v = 0; v < kCrowdCheerVariations; ++v) {
    cases.push_back({"cheer_" + std::to_string(v), [v] { return CrowdCheer(v); }, CrowdCheerSeconds(v)});
  }
  return cases;
}

void PrintTo(const SoundCase& sound, std::ostream* out) { *out << sound.name; }

class GeneratedSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(GeneratedSound, HasItsLengthIsAudibleAndDoesNotClip) {
  const SoundCase& sound = GetParam();
  const AudioClipPtr clip = sound.make();
  EXPECT_EQ(clip->Name(), sound.name);
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->Frames(), FramesFor(sound.seconds));
  EXPECT_NEAR(clip->LengthSeconds(), sound.seconds, 1.0 / engine::AudioClip::kFrequency);

  const auto samples = spectrum::ToFloat(*clip);
  EXPECT_GT(Rms(samples), 0.03f) << "not silent";
  EXPECT_GT(Peak(samples), 0.3f);
  EXPECT_LT(Peak(samples), 0.99f) << "headroom below full scale";
  const bool clamped =
      std::any_of(clip->Samples().begin(), clip->Samples().end(), [](int16_t s) { return s >= 32767 || s <= -32767; });
  EXPECT_FALSE(clamped) << "a sample hit full scale: the sound clips";
  EXPECT_LT(std::abs(samples.front()), 0.01f) << "starts without a click";
  EXPECT_LT(std::abs(samples.back()), 0.01f) << "ends without a click";
}

TEST_P(GeneratedSound, IsTheSameEveryTime) { EXPECT_EQ(GetParam().make()->Samples(), GetParam().make()->Samples()); }

INSTANTIATE_TEST_SUITE_P(All, GeneratedSound, ::testing::ValuesIn(AllSounds()), test_support::CaseName());

class Whistle : public ::testing::TestWithParam<WhistleKind> {};

TEST_P(Whistle, IsAHighToneTrilledByThePea) {
  const auto samples = spectrum::ToFloat(*RefereeWhistle(GetParam()));
  const auto blast = spectrum::Window(samples, 0.06, 0.16);
  const double pitch = spectrum::DominantHz(blast, 500, 8000, 25);
  EXPECT_GE(pitch, 2500);
  EXPECT_LE(pitch, 3500);

  // The trill shows as a loudness that swings 20 to 40 times a second.
  std::vector<float> loudness = spectrum::Loudness(blast, 0.001);
  const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
  EXPECT_GT(*loudest, 1.6f * *quietest) << "a steady tone is a beep, not a pea whistle";
  float mean = 0;
  for (const float level : loudness) mean += level / static_cast<float>(loudness.size());
  for (float& level : loudness) level -= mean;
  const double trill = spectrum::DominantHz(loudness, 10, 60, 1, 1000);
  EXPECT_GE(trill, 20);
  EXPECT_LE(trill, 40);
}

std::string KindName(const ::testing::TestParamInfo<WhistleKind>& info) {
  switch (info.param) {
    case WhistleKind::Long: return "Long";
    case WhistleKind::Short: return "Short";
    case WhistleKind::Shortest: return "Shortest";
  }
  return "Kind" + std::to_string(static_cast<int32_t>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Whistle,
                         ::testing::Values(WhistleKind::Long, WhistleKind::Short, WhistleKind::Shortest), KindName);

TEST(Whistles, LongerKindsLastLonger) {
  EXPECT_GT(RefereeWhistleSeconds(WhistleKind::Long), RefereeWhistleSeconds(WhistleKind::Short) + 0.5);
  EXPECT_GT(RefereeWhistleSeconds(WhistleKind::Short), RefereeWhistleSeconds(WhistleKind::Shortest) + 0.2);
}

TEST(CrowdCheer, VariationsDifferSwellAndSitInTheVoiceRange) {
  std::vector<std::vector<int16_t>> seen;
  for (int32_t v = 0; v < kCrowdCheerVariations; ++v) {
    const auto clip = CrowdCheer(v);
    for (const auto& other : seen) EXPECT_NE(clip->Samples(), other) << "variation " << v;
    seen.push_back(clip->Samples());
    const auto samples = spectrum::ToFloat(*clip);
    EXPECT_LT(Rms(spectrum::Window(samples, 0, 0.05)), 0.5f * Rms(spectrum::Window(samples, 0.6, 1.2)))
        << "a cheer swells in, variation " << v;
    const double centroid = spectrum::CentroidHz(spectrum::Window(samples, 0.6, 0.7));
    EXPECT_GT(centroid, 300) << "variation " << v;
    EXPECT_LT(centroid, 3000) << "variation " << v;
  }
  EXPECT_NE(CrowdCheer(0, 1)->Samples(), CrowdCheer(0, 2)->Samples()) << "the seed matters";
  EXPECT_THROW(CrowdCheer(kCrowdCheerVariations), std::out_of_range);
  EXPECT_THROW(CrowdCheerSeconds(-1), std::out_of_range);
}

TEST(CoinPickup, RingsTwoNotesTheSecondHigher) {
  const auto samples = spectrum::ToFloat(*CoinPickup());
  EXPECT_NEAR(spectrum::DominantHz(spectrum::Window(samples, 0.005, 0.07), 300, 3000, 5), 987.77, 30);
  EXPECT_NEAR(spectrum::DominantHz(spectrum::Window(samples, 0.1, 0.2), 300, 3000, 5), 1318.51, 30);
}

TEST(BallBounce, IsAShortLowThump) {
  const auto samples = spectrum::ToFloat(*BallBounce());
  EXPECT_LT(spectrum::DominantHz(spectrum::Window(samples, 0, 0.1), 30, 2000, 5), 200);
  EXPECT_LT(Rms(spectrum::Window(samples, 0.15, 0.22)), 0.05f * Rms(spectrum::Window(samples, 0, 0.05)));
}

TEST(GoDown, FallsInPitch) {
  const auto samples = spectrum::ToFloat(*GoDown());
  EXPECT_GT(spectrum::CentroidHz(spectrum::Window(samples, 0.05, 0.15)),
            1.5 * spectrum::CentroidHz(spectrum::Window(samples, 0.3, 0.4)));
}

TEST(GoalSounds, NetThumpsLowAndSwishesHighWhileTheHornHolds) {
  const auto net = spectrum::ToFloat(*GoalNet());
  const auto start = spectrum::Window(net, 0, 0.1);
  EXPECT_GT(spectrum::PowerAt(start, 70), 10 * spectrum::PowerAt(start, 400)) << "the thump";
  EXPECT_GT(spectrum::CentroidHz(spectrum::Window(net, 0.02, 0.12)), 1000) << "the swish";

  const auto horn = spectrum::ToFloat(*GoalHorn());
  EXPECT_GT(Rms(spectrum::Window(horn, 0.9, 1.0)), 0.6f * Rms(spectrum::Window(horn, 0.2, 0.3))) << "held";
  const double pitch = spectrum::DominantHz(spectrum::Window(horn, 0.3, 0.5), 100, 1500, 2);
  const bool chordTone = std::fabs(pitch - 233) < 5 || std::fabs(pitch - 349) < 5 || std::fabs(pitch - 466) < 5 ||
                         std::fabs(pitch - 698) < 5;
  EXPECT_TRUE(chordTone) << "the loudest partial is at " << pitch << " Hz";
}

TEST(ButtonClick, IsOverInAMoment) {
  const auto samples = spectrum::ToFloat(*ButtonClick());
  EXPECT_LT(Rms(spectrum::Window(samples, 0.05, 0.08)), 0.1f * Rms(spectrum::Window(samples, 0, 0.02)));
}

}  // namespace
