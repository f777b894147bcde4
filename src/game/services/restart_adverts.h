#pragma once

#include <cstdint>

namespace game {

enum class RestartAdvert { None, Video, Interstitial };

// Which full-screen advert a restart brings: every eleventh restart of the run one, a video (that
// pays nothing) and an interstitial advert in turn, starting with the video. The turn moves on
// whether or not the advert could be shown.
class RestartAdverts {
 public:
  static constexpr int32_t kRestartsPerAdvert = 11;

  RestartAdvert AddRestart();
  int32_t RestartCount() const { return _restartCount; }

 private:
  int32_t _restartCount = 0;
  bool _isVideo = true;
};

}  // namespace game
