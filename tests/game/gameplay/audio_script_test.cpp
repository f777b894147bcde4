/*
 * Checks the sound player through what it leaves behind: the cue objects under its transform and
 * the list of clip names played. The play calls take effect at once, so most tests look without
 * running a frame. Frames matter for the cue's lifetime and for the removal of a second player.
 */
#include "game/gameplay/audio_script.h"

#include <gtest/gtest.h>

#include "game/gameplay/gameplay_fixture.h"
#include "support/test_name.h"

namespace game {
namespace {

using testing::GameplayFixture;

class AudioScriptTest : public GameplayFixture {
 protected:
  // Cues are children of the player's own object, so the child count is the number still alive.
  static size_t Cues(const AudioScript& audio) { return audio.GetTransform().ChildCount(); }
};

TEST_F(AudioScriptTest, AGoalPlaysTwoCuesOnTwoObjectsAtOnce) {
  AudioScript& audio = Audio();
  audio.PlayGoal();
  EXPECT_EQ(Cues(audio), 2u);
  EXPECT_EQ(Played(), (std::vector<std::string>{"goal1", "goal2"}));
}

TEST_F(AudioScriptTest, ACueStartsAtTheCamera) {
  MainCamera({3, 4, -10});
  AudioScript& audio = Audio();
  audio.PlayCoin();
  ASSERT_EQ(Cues(audio), 1u);
  EXPECT_EQ(audio.GetTransform().GetChild(0)->Position(), (engine::Vec3{3, 4, -10}));
}

class CueLifetimeTest : public AudioScriptTest, public ::testing::WithParamInterface<float> {};

// Half a second of clip is 30 frames of real time, whatever the game's time scale.
TEST_P(CueLifetimeTest, ACueObjectLivesExactlyItsClipsRealLength) {
  // At scale 0.5 the 30 frames are 0.25 s of game time and at 2 they are 1 s. The cue must end on
  // frame 30 in both.
  runtime.Time().SetTimeScale(GetParam());
  AudioScript& audio = Audio(0.5);
  audio.PlayShortWhistle();
  RunFrames(29);
  EXPECT_EQ(Cues(audio), 1u);
  RunFrames(1);
  EXPECT_EQ(Cues(audio), 0u);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, CueLifetimeTest, ::testing::Values(0.5f, 1.0f, 2.0f),
                         test_support::ValueName("Scale"));

TEST_F(AudioScriptTest, ASecondSoundPlayerDestroysItsWholeObject) {
  AudioScript& first = Audio();
  AudioScript& second = Audio();
  // Taken while the object still exists; it tests false once the object is destroyed.
  engine::Ref<engine::GameObject> secondObject(&second.Object());
  RunFrames(1);
  EXPECT_EQ(AudioScript::Instance(), &first);
  EXPECT_FALSE(secondObject);
}

TEST_F(AudioScriptTest, EveryCuePlaysItsOwnClip) {
  AudioScript& audio = Audio();
  audio.PlayCheer();
  audio.PlayCoin();
  audio.PlayButton();
  audio.PlayGoDown();
  audio.PlayLongWhistle();
  audio.PlayShortWhistle();
  audio.PlayShortestWhistle();
  audio.PlayBounceBall();
  audio.PlayCountdown();
  audio.PlayKickOff();
  EXPECT_EQ(Played(), (std::vector<std::string>{"cheer", "coin", "button", "goDown", "longWhistle", "shortWhistle",
                                                "shortestWhistle", "bounceBall", "countdown", "kickOff"}));
}

}  // namespace
}  // namespace game
