#pragma once

#include <optional>
#include <string>

#include "engine/core/event.h"
#include "platform/ads/ad_answer.h"

namespace platform {

// The one rewarded-video object of the advertising client, shared by every caller: a load
// replaces the video, Show plays it, and real time steps it on. It pays its reward only when the
// video has played to its end, once per showing; closing it early pays nothing. Main thread only.
class RewardedVideo {
 public:
  engine::Event<> Closed;
  engine::Event<const std::string&> FailedToLoad;        // the failure's message
  engine::Event<> Rewarded;
  engine::Event<const std::string&> LeavingApplication;  // the click-through link

  // The answer to a load: a creative is the video now loaded; no fill or a failure leaves none.
  void Load(const AdAnswer& answer);
  bool IsLoaded() const { return _loaded.has_value(); }

  // Plays the loaded video; false, and nothing happens, when none is loaded or one is playing.
  bool Show();
  bool IsPlaying() const { return _playing.has_value(); }
  // The video playing, if any.
  const std::optional<AdCreative>& Playing() const { return _playing; }
  // Seconds of the playing video still to run; 0 when none plays.
  double SecondsLeft() const { return _playing ? _secondsLeft : 0.0; }
  // Plays on by `seconds` of real time; reaching the end pays the reward.
  void Advance(double seconds);
  // The player closes the playing video.
  void Close();
  // The player clicks the playing video: the game goes to its link.
  void Click();

 private:
  std::optional<AdCreative> _loaded;
  std::optional<AdCreative> _playing;
  double _secondsLeft = 0;
  bool _rewarded = false;
};

}  // namespace platform
