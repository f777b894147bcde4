#include "engine/audio/null_audio_backend.h"

#include <algorithm>

namespace engine {
namespace {
// Frame times add up with rounding; a clip of exactly n frames must end on the n-th frame.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

PlaybackId NullAudioBackend::Play(const AudioClipPtr& clip, float volume) {
  if (!clip || clip->Frames() == 0) return 0;
  _played.push_back(PlayedSound{++_lastId, clip, volume, _outputVolume, _now});
  ForgetEnded();
  return _lastId;
}

void NullAudioBackend::ForgetEnded() {
  if (_played.size() <= 2 * kKeptPlaybacks) return;
  // Erasing keeps the ids ascending, which IndexOf relies on.
  const auto oldEnd = _played.end() - static_cast<ptrdiff_t>(kKeptPlaybacks);
  const auto kept = std::remove_if(_played.begin(), oldEnd, [this](const PlayedSound& sound) { return !Playing(sound); });
  _played.erase(kept, oldEnd);
}

bool NullAudioBackend::Playing(const PlayedSound& sound) const {
  return !sound.stopped && _now + kTimeTolerance < sound.startedAtSeconds + sound.clip->LengthSeconds();
}

std::optional<size_t> NullAudioBackend::IndexOf(PlaybackId playback) const {
  const auto it = std::lower_bound(_played.begin(), _played.end(), playback,
                                   [](const PlayedSound& sound, PlaybackId id) { return sound.id < id; });
  return it != _played.end() && it->id == playback ? std::optional<size_t>(it - _played.begin()) : std::nullopt;
}

bool NullAudioBackend::IsPlaying(PlaybackId playback) const {
  const auto index = IndexOf(playback);
  if (!index) return false;
  return Playing(_played[*index]);
}

void NullAudioBackend::Stop(PlaybackId playback) {
  if (const auto index = IndexOf(playback)) _played[*index].stopped = true;
}

void NullAudioBackend::StopAll() {
  for (auto& sound : _played) sound.stopped = true;
}

std::vector<std::string> NullAudioBackend::PlayedNames() const {
  std::vector<std::string> names;
  for (const auto& sound : _played) names.push_back(sound.clip->Name());
  return names;
}

}  // namespace engine
