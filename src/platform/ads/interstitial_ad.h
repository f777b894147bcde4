#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/ads/ad_answer.h"

namespace platform {

// One full-screen advert, made for the next use: it loads once, shows once with a countdown, and
// may be closed only when the countdown has run out. Main thread only.
class InterstitialAd {
 public:
  explicit InterstitialAd(std::string unit = "") : _unit(std::move(unit)) {}
  const std::string& Unit() const { return _unit; }

  // The answer to its load: a creative makes it loaded; no fill or a failure leaves it unloaded for good.
  void Load(const AdAnswer& answer);
  bool IsLoaded() const { return _creative.has_value() && !_shown; }

  // Shows it when loaded and not shown before; false otherwise.
  bool Show();
  bool IsShowing() const { return _showing; }
  const std::optional<AdCreative>& Creative() const { return _creative; }
  // Whole seconds left on the countdown, rounded up, for the close button's label.
  int CountdownSeconds() const;
  bool CanClose() const { return _showing && _secondsLeft <= 0; }
  void Advance(double seconds);
  // Closes it once the countdown has run out; false, and it stays, before.
  bool Close();

 private:
  std::string _unit;
  std::optional<AdCreative> _creative;
  bool _shown = false;
  bool _showing = false;
  double _secondsLeft = 0;
};

}  // namespace platform
