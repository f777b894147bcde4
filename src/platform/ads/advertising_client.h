#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "platform/ads/ad_endpoint.h"
#include "platform/ads/banner_ad.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/ads/rewarded_video.h"
#include "platform/http/http_client.h"

namespace platform {

// The game's advertising client: banners, interstitial adverts and the one shared rewarded video,
// loaded from the advert server in the background. Answers are handed over in Update, on the
// main thread, so every advert event reaches the game there. Each load logs one line: the creative
// it brought, or why it brought none (no network, no fill); the game goes on.
class AdvertisingClient {
 public:
  static constexpr std::chrono::seconds kRequestTimeout{5};

  explicit AdvertisingClient(AdEndpoint endpoint) : _endpoint(std::move(endpoint)) {}

  // Remembers the app identifier, which every log line of the client names.
  void Initialize(std::string appId);

  std::shared_ptr<BannerAd> CreateBanner(std::string unit, AdSize size, AdPosition position);
  void LoadBanner(const std::shared_ptr<BannerAd>& banner, const AdRequest& request);

  RewardedVideo& SharedRewardedVideo() { return _rewardedVideo; }
  void LoadRewardedVideo(const std::string& unit, const AdRequest& request);

  std::shared_ptr<InterstitialAd> CreateInterstitial(std::string unit);
  void LoadInterstitial(const std::shared_ptr<InterstitialAd>& advert, const AdRequest& request);

  // Hands the answers that have come to their adverts.
  void Update();
  // Moves the playing video and every interstitial advert on screen on by `seconds` of real time.
  void Advance(double seconds);
  bool HasLoadsInFlight() const { return !_loads.empty(); }

 private:
  struct Load {
    engine::Pending<HttpResponse> answer;
    std::function<void(const AdAnswer&)> deliver;
  };
  void Start(const std::string& unit, const AdRequest& request, std::function<void(const AdAnswer&)> deliver);
  void LogLoaded(const std::string& unit, const AdCreative& creative) const;
  void LogUnfilled(const std::string& unit, const AdAnswer& answer) const;

  AdEndpoint _endpoint;
  std::string _appId;
  HttpClient _http;
  RewardedVideo _rewardedVideo;
  std::vector<std::weak_ptr<InterstitialAd>> _interstitials;  // those made, while the game keeps them
  std::vector<Load> _loads;
};

}  // namespace platform
