#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

// The headless back end: plays nothing and records what it was asked to play. A playback counts as
// playing from the real time it started until its clip's length has passed (or it is stopped), by
// the clock given to Advance. The record is bounded: beyond kKeptPlaybacks, playbacks that have
// ended are forgotten, oldest first, so a long headless run does not grow with every sound.
class NullAudioBackend final : public AudioBackend {
 public:
  static constexpr size_t kKeptPlaybacks = 1024;

  struct PlayedSound {
    PlaybackId id;
    AudioClipPtr clip;
    float volume;             // as asked, before the output volume
    float outputVolume;       // the output volume at the time
    double startedAtSeconds;  // real time
    bool stopped = false;
  };

  PlaybackId Play(const AudioClipPtr& clip, float volume) override;
  bool IsPlaying(PlaybackId playback) const override;
  void Stop(PlaybackId playback) override;
  void StopAll() override;
  void SetOutputVolume(float volume) override { _outputVolume = volume; }
  void Advance(double realTimeSeconds) override { _now = realTimeSeconds; }

  // The playbacks since start (or the last ClearPlayed), in order: the newest kKeptPlaybacks at
  // least, and every one still playing.
  const std::vector<PlayedSound>& Played() const { return _played; }
  // The names of the played clips, in order.
  std::vector<std::string> PlayedNames() const;
  void ClearPlayed() { _played.clear(); }
  float OutputVolume() const { return _outputVolume; }

 private:
  // Ids ascend in _played, so a lookup is a binary search; empty when not recorded (or cleared).
  std::optional<size_t> IndexOf(PlaybackId playback) const;
  bool Playing(const PlayedSound& sound) const;
  // Forgets ended playbacks older than the newest kKeptPlaybacks once twice as many are recorded.
  void ForgetEnded();

  std::vector<PlayedSound> _played;
  PlaybackId _lastId = 0;
  float _outputVolume = 1;
  double _now = 0;
};

}  // namespace engine
