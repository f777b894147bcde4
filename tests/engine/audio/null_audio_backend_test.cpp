#include "engine/audio/null_audio_backend.h"

#include <gtest/gtest.h>

#include "test_clips.h"

namespace {

TEST(NullAudioBackendTest, ALongRunKeepsABoundedRecordButEveryPlaybackStillPlaying) {
  engine::NullAudioBackend backend;
  const auto blip = ToneClip("blip", 0.01);
  const engine::PlaybackId song = backend.Play(ToneClip("song", 100), 1);
  const engine::PlaybackId stopped = backend.Play(ToneClip("song", 100), 1);
  backend.Stop(stopped);
  engine::PlaybackId last = 0;
  for (size_t i = 0; i < 10 * engine::NullAudioBackend::kKeptPlaybacks; ++i) {
    backend.Advance(static_cast<double>(i) * 0.005);
    last = backend.Play(blip, 1);
  }
  EXPECT_LE(backend.Played().size(), 2 * engine::NullAudioBackend::kKeptPlaybacks + 2);
  EXPECT_TRUE(backend.IsPlaying(song)) << "a playback still sounding is never forgotten";
  EXPECT_EQ(backend.Played().front().id, song);
  EXPECT_FALSE(backend.IsPlaying(stopped));
  EXPECT_TRUE(backend.IsPlaying(last));
  EXPECT_TRUE(backend.IsPlaying(last - 1)) << "the one before is 5 ms into its 10 ms";
  ASSERT_GE(backend.Played().size(), engine::NullAudioBackend::kKeptPlaybacks);
  for (size_t i = 1; i < backend.Played().size(); ++i) ASSERT_LT(backend.Played()[i - 1].id, backend.Played()[i].id);
  EXPECT_EQ(backend.Played().back().id, last);
  backend.Stop(song);
  EXPECT_FALSE(backend.IsPlaying(song));
}

}  // namespace
