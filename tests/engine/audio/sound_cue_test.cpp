// A sound cue as the game plays one: a temporary object with an audio source, placed at the camera,
// plays the clip once and is removed after the clip's length of real time.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth/referee_whistle.h"
#include "support/test_name.h"
#include "test_clips.h"

namespace {
using engine::AudioClipPtr;
using engine::GameObject;

engine::Task RemoveAfterRealtime(engine::Runtime* runtime, engine::Ref<GameObject> temporary, double seconds) {
  co_await engine::WaitRealtime(seconds);
  if (temporary) runtime->Destroy(*temporary);
}

class CuePlayer : public engine::Component {
 public:
  explicit CuePlayer(engine::Transform& camera) : _camera(camera) {}

  GameObject& Play(const AudioClipPtr& clip) {
    GameObject& temporary = GetRuntime().Instantiate(SoundSourceTemplate, {}, {}, &GetTransform());
    temporary.GetTransform().SetPosition(_camera.Position());
    temporary.GetComponent<engine::AudioSource>()->PlayOneShot(clip);
    StartTask("remove cue", RemoveAfterRealtime(&GetRuntime(), &temporary, clip->LengthSeconds()));
    return temporary;
  }

 private:
  static GameObject& SoundSourceTemplate(engine::Scene& scene, engine::Transform* parent) {
    GameObject& object = scene.CreateObject("SFXSource", parent);
    object.AddComponent<engine::AudioSource>();
    return object;
  }

  engine::Transform& _camera;
};

class SoundCueTest : public AudioFixture {
 protected:
  GameObject& camera = scene.CreateObject("Main Camera");
  CuePlayer& player = scene.CreateObject("Audio").AddComponent<CuePlayer>(camera.GetTransform());
};

class SoundCueLifetime : public SoundCueTest, public ::testing::WithParamInterface<AudioClipPtr> {};

TEST_P(SoundCueLifetime, LivesExactlyItsClipsRealTimeLengthAtHalfTimeScale) {
  const AudioClipPtr clip = GetParam();
  runtime.Time().SetTimeScale(0.5f);
  camera.GetTransform().SetPosition({1, 2, -10});
  RunFrames(7);

  const double startedAt = runtime.Time().RealtimeSinceStartup();
  const engine::Ref<GameObject> cue = &player.Play(clip);
  EXPECT_EQ(cue->GetTransform().Position().y, 2.0f) << "placed at the camera";
  ASSERT_EQ(backend.Played().size(), 1u);
  EXPECT_EQ(backend.Played()[0].clip, clip);
  EXPECT_FLOAT_EQ(backend.Played()[0].volume, 1.0f);

  // The frame whose real time first reaches the clip's end removes the cue.
  const int lastFrame = static_cast<int>(std::ceil(clip->LengthSeconds() * 60 - 1e-6));
  for (int frame = 1; frame < lastFrame; ++frame) {
    RunFrames(1);
    ASSERT_TRUE(cue) << "gone early, after frame " << frame << " of " << lastFrame;
    EXPECT_TRUE(cue->GetComponent<engine::AudioSource>()->IsPlaying()) << "frame " << frame;
  }
  RunFrames(1);
  EXPECT_FALSE(cue) << "still there after its clip has ended";
  EXPECT_GE(runtime.Time().RealtimeSinceStartup() - startedAt + 1e-9, clip->LengthSeconds());
  EXPECT_NEAR(runtime.Time().Time(), runtime.Time().RealtimeSinceStartup() / 2, 1e-6)
      << "game time ran at half speed all along";
}

INSTANTIATE_TEST_SUITE_P(Clips, SoundCueLifetime,
                         ::testing::Values(ToneClip("thirty frames", 0.5), ToneClip("between frames", 0.51),
                                           ToneClip("stereo", 0.25, 2),
                                           engine::synth::RefereeWhistle(engine::synth::WhistleKind::Short)),
                         [](const ::testing::TestParamInfo<AudioClipPtr>& info) {
                           return test_support::TestNameOf(info.param->Name());
                         });

TEST_F(SoundCueTest, CuesAskedForTogetherEachGetTheirOwnObject) {
  GameObject& first = player.Play(ToneClip("goal 1", 0.2));
  GameObject& second = player.Play(ToneClip("goal 2", 0.4));
  EXPECT_NE(&first, &second);
  EXPECT_EQ(player.GetTransform().Children().size(), 2u) << "both under the sound player";
  RunFrames(12);
  EXPECT_EQ(player.GetTransform().Children().size(), 1u);
  RunFrames(12);
  EXPECT_TRUE(player.GetTransform().Children().empty());
}

}  // namespace
