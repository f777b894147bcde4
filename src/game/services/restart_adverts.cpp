#include "game/services/restart_adverts.h"

namespace game {

RestartAdvert RestartAdverts::AddRestart() {
  ++_restartCount;
  if (_restartCount == 0 || _restartCount % kRestartsPerAdvert != 0) return RestartAdvert::None;
  const RestartAdvert advert = _isVideo ? RestartAdvert::Video : RestartAdvert::Interstitial;
  _isVideo = !_isVideo;
  return advert;
}

}  // namespace game
