#pragma once

#include <string>

#include "game/services/ads_script.h"

namespace engine {
class Settings;
}

namespace game {

// Where the adverts come from: the advert server and the four identifiers the game asks it for.
struct AdSettings {
  static constexpr const char* kServerUrlKey = "ads.server_url";
  static constexpr const char* kAppIdKey = "ads.app_id";
  static constexpr const char* kBannerUnitKey = "ads.banner_unit";
  static constexpr const char* kRewardedVideoUnitKey = "ads.rewarded_video_unit";
  static constexpr const char* kInterstitialUnitKey = "ads.interstitial_unit";
  static constexpr size_t kMaxIdentifierBytes = 64;

  std::string serverUrl;  // the server's root, without a trailing '/'
  AdUnits units;

  static void Define(engine::Settings& settings);
  // Throws std::invalid_argument naming the key for an address that is not plain HTTP or an
  // identifier that is empty or over 64 bytes.
  static AdSettings From(const engine::Settings& settings);
};

}  // namespace game
