#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "game/services/restart_adverts.h"
#include "platform/ads/advertising_client.h"

namespace game {

struct AdUnits {
  std::string appId = "plunkfield-app";
  std::string banner = "plunkfield-banner";
  std::string rewardedVideo = "plunkfield-rewarded-video";
  std::string interstitial = "plunkfield-interstitial";
};

// The game's adverts: the bottom banner from the start, a full-screen advert every eleventh
// restart, and the rewarded video behind the double-coin offer, which pays through
// DoubleCoinEarned only when the video was asked for by the offer and watched to its end.
class AdsScript {
 public:
  static constexpr const char* kDoubleCoinToast = "You get Double Coin!";
  using Toast = std::function<void(const std::string&)>;

  AdsScript(platform::AdvertisingClient& ads, AdUnits units, Toast toast);

  // Heard by the game controller, which pays the doubled coins.
  engine::Event<> DoubleCoinEarned;

  // Initialises the client and requests the banner, the video and the interstitial advert.
  void Start();
  void AddRestartCount();
  void ShowAdsVideo(bool isRewarded);

  int32_t RestartCount() const { return _restarts.RestartCount(); }
  const std::shared_ptr<platform::BannerAd>& Banner() const { return bannerView; }
  const std::shared_ptr<platform::InterstitialAd>& Interstitial() const { return interstitial; }
  platform::RewardedVideo& Video() const { return _ads.SharedRewardedVideo(); }
  // The interstitial advert on the screen since the last interstitial turn, until the player closes it.
  const std::shared_ptr<platform::InterstitialAd>& ShownInterstitial() const { return _shownInterstitial; }

 private:
  void ShowAdsInterstitial();
  void RequestBanner();
  void RequestRewardBasedVideo();
  void RequestInterstitial();
  platform::AdRequest NewRequest() const;

  void Instance_OnAdRewarded();
  void HandleRewardBasedVideoClosed();
  void HandleOnAdFailedToLoad(const std::string& message);
  void Instance_OnAdLeavingApplication(const std::string& link);

  platform::AdvertisingClient& _ads;
  AdUnits _units;
  Toast _toast;
  RestartAdverts _restarts;
  std::shared_ptr<platform::BannerAd> bannerView;
  std::shared_ptr<platform::InterstitialAd> interstitial;
  std::shared_ptr<platform::InterstitialAd> _shownInterstitial;
  bool _isRewarded = false;
  bool _handlersAttached = false;
};

}  // namespace game
