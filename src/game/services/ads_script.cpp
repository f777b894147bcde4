/*
 * Requests the adverts ahead of time and shows them on restarts or for the double-coin offer.
 * Start must come first, since it initialises the client and creates the interstitial that later
 * calls use. After use each full-screen kind is requested afresh: the video when it closes, the
 * interstitial as soon as it is shown. _isRewarded carries the reason for a video from
 * ShowAdsVideo to the reward event.
 */
#include "game/services/ads_script.h"

#include <utility>

#include "engine/core/log.h"

namespace game {

// The client is kept by reference and must outlive this object.
AdsScript::AdsScript(platform::AdvertisingClient& ads, AdUnits units, Toast toast)
    : _ads(ads), _units(std::move(units)), _toast(std::move(toast)) {}

void AdsScript::Start() {
  _ads.Initialize(_units.appId);
  RequestBanner();
  RequestRewardBasedVideo();
  RequestInterstitial();
}

platform::AdRequest AdsScript::NewRequest() const {
  platform::AdRequest request;
  request.AddExtra("tag_for_under_age_of_consent", "true").AddExtra("max_ad_content_rating", "G");
  return request;
}

void AdsScript::RequestBanner() {
  bannerView = _ads.CreateBanner(_units.banner, platform::AdSize{}, platform::AdPosition::Bottom);
  _ads.LoadBanner(bannerView, NewRequest());
}

void AdsScript::RequestRewardBasedVideo() {
  platform::RewardedVideo& video = _ads.SharedRewardedVideo();
  // The video object is shared and this method runs again after each close, so the handlers are
  // added once; a second set would pay one reward twice.
  if (!_handlersAttached) {
    _handlersAttached = true;
    video.Closed.Add([this] { HandleRewardBasedVideoClosed(); });
    video.FailedToLoad.Add([this](const std::string& message) { HandleOnAdFailedToLoad(message); });
    video.Rewarded.Add([this] { Instance_OnAdRewarded(); });
    video.LeavingApplication.Add([this](const std::string& link) { Instance_OnAdLeavingApplication(link); });
  }
  _ads.LoadRewardedVideo(_units.rewardedVideo, NewRequest());
}

void AdsScript::RequestInterstitial() {
  interstitial = _ads.CreateInterstitial(_units.interstitial);
  _ads.LoadInterstitial(interstitial, NewRequest());
}

void AdsScript::AddRestartCount() {
  switch (_restarts.AddRestart()) {
    case RestartAdvert::Video:
      ShowAdsVideo(false);
      break;
    case RestartAdvert::Interstitial:
      ShowAdsInterstitial();
      break;
    case RestartAdvert::None:
      break;
  }
}

void AdsScript::ShowAdsVideo(bool isRewarded) {
  // Set on each showing, so a restart video clears what an earlier offer left behind.
  _isRewarded = isRewarded;
  platform::RewardedVideo& video = _ads.SharedRewardedVideo();
  if (!video.IsLoaded()) RequestRewardBasedVideo();
  video.Show();
}

void AdsScript::ShowAdsInterstitial() {
  if (!interstitial->IsLoaded()) return;
  interstitial->Show();
  // Kept here because the request below replaces interstitial with a new advert while this one is
  // still on the screen.
  _shownInterstitial = interstitial;
  RequestInterstitial();
}

void AdsScript::Instance_OnAdRewarded() {
  // The reward event also comes for videos shown on a restart, and those pay nothing.
  if (!_isRewarded) return;
  _toast(kDoubleCoinToast);
  DoubleCoinEarned.Invoke();
}

void AdsScript::HandleRewardBasedVideoClosed() { RequestRewardBasedVideo(); }

void AdsScript::HandleOnAdFailedToLoad(const std::string& message) {
  // Only logged; the next request comes from a close or from ShowAdsVideo finding nothing loaded.
  engine::Log::Info("Rewarded video ad failed to load: " + message);
}

void AdsScript::Instance_OnAdLeavingApplication(const std::string& link) {
  engine::Log::Info("Rewarded video Leaving Application: " + link);
}

}  // namespace game
