#include "platform/ads/rewarded_video.h"

#include <variant>

namespace platform {

void RewardedVideo::Load(const AdAnswer& answer) {
  if (const auto* creative = std::get_if<AdCreative>(&answer)) {
    _loaded = *creative;
    return;
  }
  _loaded.reset();
  const auto* failure = std::get_if<AdFailure>(&answer);
  FailedToLoad.Invoke(failure ? failure->message : std::string("No fill"));
}

bool RewardedVideo::Show() {
  if (!_loaded || _playing) return false;
  _playing = std::move(_loaded);
  _loaded.reset();
  _secondsLeft = _playing->seconds;
  _rewarded = false;
  Advance(0);  // a video of no length has ended as it starts
  return true;
}

void RewardedVideo::Advance(double seconds) {
  if (!_playing || _rewarded) return;
  _secondsLeft -= seconds;
  if (_secondsLeft > 0) return;
  _secondsLeft = 0;
  _rewarded = true;
  Rewarded.Invoke();
}

void RewardedVideo::Close() {
  if (!_playing) return;
  _playing.reset();
  Closed.Invoke();
}

void RewardedVideo::Click() {
  if (_playing) LeavingApplication.Invoke(_playing->clickUrl);
}

}  // namespace platform
