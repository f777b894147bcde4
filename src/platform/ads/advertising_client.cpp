#include "platform/ads/advertising_client.h"

#include <variant>

#include "engine/core/log.h"
#include "platform/http/http_error.h"

namespace platform {

void AdvertisingClient::Initialize(std::string appId) { _appId = std::move(appId); }

std::shared_ptr<BannerAd> AdvertisingClient::CreateBanner(std::string unit, AdSize size, AdPosition position) {
  return std::make_shared<BannerAd>(BannerAd{std::move(unit), size, position, std::nullopt});
}

void AdvertisingClient::LoadBanner(const std::shared_ptr<BannerAd>& banner, const AdRequest& request) {
  const std::weak_ptr<BannerAd> target = banner;
  Start(banner->unit, request, [this, target, unit = banner->unit](const AdAnswer& answer) {
    const std::shared_ptr<BannerAd> shown = target.lock();
    if (!shown) return;
    if (const auto* creative = std::get_if<AdCreative>(&answer)) {
      shown->creative = *creative;
      LogLoaded(unit, *creative);
    } else {
      LogUnfilled(unit, answer);
    }
  });
}

void AdvertisingClient::LoadRewardedVideo(const std::string& unit, const AdRequest& request) {
  // The video's own failure event tells the game; it logs as it likes.
  Start(unit, request, [this, unit](const AdAnswer& answer) {
    if (const auto* creative = std::get_if<AdCreative>(&answer)) LogLoaded(unit, *creative);
    _rewardedVideo.Load(answer);
  });
}

std::shared_ptr<InterstitialAd> AdvertisingClient::CreateInterstitial(std::string unit) {
  std::erase_if(_interstitials, [](const std::weak_ptr<InterstitialAd>& made) { return made.expired(); });
  auto advert = std::make_shared<InterstitialAd>(std::move(unit));
  _interstitials.push_back(advert);
  return advert;
}

void AdvertisingClient::LoadInterstitial(const std::shared_ptr<InterstitialAd>& advert, const AdRequest& request) {
  const std::weak_ptr<InterstitialAd> target = advert;
  const std::string unit = advert->Unit();
  Start(unit, request, [this, target, unit](const AdAnswer& answer) {
    const std::shared_ptr<InterstitialAd> loaded = target.lock();
    if (!loaded) return;
    loaded->Load(answer);
    if (const auto* creative = std::get_if<AdCreative>(&answer)) {
      LogLoaded(unit, *creative);
    } else {
      LogUnfilled(unit, answer);
    }
  });
}

void AdvertisingClient::Start(const std::string& unit, const AdRequest& request,
                              std::function<void(const AdAnswer&)> deliver) {
  _loads.push_back({_http.SendAsync(_endpoint.RequestFor(unit, request), kRequestTimeout), std::move(deliver)});
}

void AdvertisingClient::Update() {
  std::vector<Load> done;
  std::erase_if(_loads, [&done](Load& load) {
    if (!load.answer.IsDone()) return false;
    done.push_back(std::move(load));
    return true;
  });
  for (Load& load : done) {
    AdAnswer answer = AdNoFill{};
    try {
      answer = ReadAdAnswer(load.answer.await_resume());
    } catch (const HttpError& error) {
      answer = AdFailure{error.what()};
    }
    load.deliver(answer);
  }
}

void AdvertisingClient::Advance(double seconds) {
  _rewardedVideo.Advance(seconds);
  for (const std::weak_ptr<InterstitialAd>& made : _interstitials) {
    if (const std::shared_ptr<InterstitialAd> advert = made.lock()) advert->Advance(seconds);
  }
}

void AdvertisingClient::LogLoaded(const std::string& unit, const AdCreative& creative) const {
  engine::Log::Info("advert " + unit + " of " + _appId + " loaded: " + creative.id);
}

void AdvertisingClient::LogUnfilled(const std::string& unit, const AdAnswer& answer) const {
  const auto* failure = std::get_if<AdFailure>(&answer);
  engine::Log::Info("advert " + unit + " of " + _appId + " not loaded: " + (failure ? failure->message : "no fill"));
}

}  // namespace platform
