#include "platform/ads/interstitial_ad.h"

#include <cmath>
#include <variant>

namespace platform {

void InterstitialAd::Load(const AdAnswer& answer) {
  if (const auto* creative = std::get_if<AdCreative>(&answer)) _creative = *creative;
}

bool InterstitialAd::Show() {
  if (!IsLoaded()) return false;
  _shown = true;
  _showing = true;
  _secondsLeft = _creative->seconds;
  return true;
}

int InterstitialAd::CountdownSeconds() const {
  return _showing && _secondsLeft > 0 ? static_cast<int>(std::ceil(_secondsLeft)) : 0;
}

void InterstitialAd::Advance(double seconds) {
  if (_showing) _secondsLeft -= seconds;
}

bool InterstitialAd::Close() {
  if (!CanClose()) return false;
  _showing = false;
  return true;
}

}  // namespace platform
