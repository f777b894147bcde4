/*
 * Declares the advert settings with their defaults and help texts, and reads them back as checked
 * values. Define and From share the keys in AdSettings, so a new setting needs a line in both.
 * From returns a complete AdSettings or throws at the first bad value, so no half-read one gets
 * out.
 */
#include "game/services/ad_settings.h"

#include <spdlog/fmt/fmt.h>

#include <stdexcept>

#include "engine/app/settings.h"
#include "platform/http/http_url.h"
#include "platform/http/server_url_setting.h"

namespace game {
namespace {

std::string Identifier(const engine::Settings& settings, const char* key) {
  const std::string& value = settings.GetString(key);
  // The limit counts bytes, not characters: 64 pass and 65 do not, and a non-ASCII letter in UTF-8
  // takes up two or more.
  if (value.empty() || value.size() > AdSettings::kMaxIdentifierBytes) {
    throw std::invalid_argument(fmt::format("setting {}: an advert identifier must be 1 to {} bytes, not {}", key,
                                            AdSettings::kMaxIdentifierBytes, value.size()));
  }
  return value;
}

}  // namespace

void AdSettings::Define(engine::Settings& settings) {
  // The defaults come from the member initialisers of AdUnits, so they are written down in one
  // place.
  const AdUnits defaults;
  settings.Define(kServerUrlKey, std::string(platform::kLocalServerUrl),
                  "The advert server the banner and the full-screen adverts come from: the plain-HTTP root of "
                  "plunkfield-server.");
  settings.Define(kAppIdKey, defaults.appId, "The game's identifier at the advert server; 1 to 64 bytes.");
  settings.Define(kBannerUnitKey, defaults.banner, "The advert unit of the bottom banner; 1 to 64 bytes.");
  settings.Define(kRewardedVideoUnitKey, defaults.rewardedVideo,
                  "The advert unit of the rewarded video behind the double-coin offer; 1 to 64 bytes.");
  settings.Define(kInterstitialUnitKey, defaults.interstitial,
                  "The advert unit of the full-screen advert between games; 1 to 64 bytes.");
}

AdSettings AdSettings::From(const engine::Settings& settings) {
  AdSettings read;
  read.serverUrl = platform::HttpUrl::ServerRoot(platform::CheckedServerUrl(settings, kServerUrlKey));
  // A braced list is evaluated in order, so with several bad identifiers the exception names the
  // first one here.
  read.units = {.appId = Identifier(settings, kAppIdKey),
                .banner = Identifier(settings, kBannerUnitKey),
                .rewardedVideo = Identifier(settings, kRewardedVideoUnitKey),
                .interstitial = Identifier(settings, kInterstitialUnitKey)};
  return read;
}

}  // namespace game
