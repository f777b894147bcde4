#include "game/scenes/ui/advert_screens.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/ui/advert_art.h"
#include "game/services/platform_services.h"
#include "game/services/service_object_script.h"
#include "platform/android/desktop_shell.h"

namespace game {
namespace {

// The video's ball rolls from left to right across the picture over the video's length, bouncing
// between the low and the high point (canvas units from the picture's centre).
constexpr float kBallBouncesPerSecond = 1.2f;
constexpr float kBallStartX = -300, kBallTravel = 600;
constexpr float kBallLowY = -120, kBallBounceHeight = 260;

void SetText(engine::UiText* text, std::string value) {
  if (text && text->Text() != value) text->SetText(std::move(value));
}

}  // namespace

void AdvertScreens::Start() {
  if (engine::UiRect* bar = _data.videoProgress.Get()) _videoBarWidth = bar->Size().x;
  Update();
}

void AdvertScreens::Update() {
  ShowBanner();
  ShowInterstitial();
  ShowVideo();
}

void AdvertScreens::ShowBanner() {
  const AdsScript* ads = ServiceObjectScript::Ads();
  const auto* creative = ads && ads->Banner() && ads->Banner()->creative ? &*ads->Banner()->creative : nullptr;
  if (engine::GameObject* banner = _data.banner.Get(); banner && banner->ActiveSelf() != (creative != nullptr)) {
    banner->SetActive(creative != nullptr);
  }
  if (!creative || (_banner && _banner->Is(*creative))) return;
  _banner = Shown{creative->id, creative->seed};
  if (engine::UiImage* picture = _data.bannerPicture.Get()) {
    picture->SetSprite(AdvertSprite(*creative, _sizes.bannerWidth, _sizes.bannerHeight));
  }
  SetText(_data.bannerHeadline.Get(), creative->headline);
}

void AdvertScreens::ShowInterstitial() {
  const AdsScript* ads = ServiceObjectScript::Ads();
  const platform::InterstitialAd* advert = ads ? ads->ShownInterstitial().get() : nullptr;
  const bool showing = advert && advert->IsShowing() && advert->Creative();
  if (engine::UiGroup* group = _data.interstitialPanel.Get()) group->SetShown(showing);
  if (!showing) return;
  const platform::AdCreative& creative = *advert->Creative();
  if (!_interstitial || !_interstitial->Is(creative)) {
    _interstitial = Shown{creative.id, creative.seed};
    if (engine::UiImage* picture = _data.interstitialPicture.Get()) {
      picture->SetSprite(AdvertSprite(creative, _sizes.fullWidth, _sizes.fullHeight));
    }
    SetText(_data.interstitialHeadline.Get(), creative.headline);
  }
  SetText(_data.interstitialCountdown.Get(),
          advert->CanClose() ? "" : fmt::format("Close in {}s", advert->CountdownSeconds()));
  if (engine::UiButton* close = _data.interstitialClose.Get()) close->SetInteractable(advert->CanClose());
}

void AdvertScreens::ShowVideo() {
  const AdsScript* ads = ServiceObjectScript::Ads();
  const platform::RewardedVideo* video = ads ? &ads->Video() : nullptr;
  const bool playing = video && video->IsPlaying();
  if (engine::UiGroup* group = _data.videoPanel.Get()) group->SetShown(playing);
  if (!playing) return;
  const platform::AdCreative& creative = *video->Playing();
  if (!_video || !_video->Is(creative)) {
    _video = Shown{creative.id, creative.seed};
    if (engine::UiImage* picture = _data.videoPicture.Get()) {
      picture->SetSprite(AdvertSprite(creative, _sizes.videoWidth, _sizes.videoHeight));
    }
    SetText(_data.videoHeadline.Get(), creative.headline);
  }
  const double left = video->SecondsLeft();
  SetText(_data.videoSecondsLeft.Get(),
          left > 0 ? fmt::format("Reward in {}s", static_cast<int>(std::ceil(left))) : "Watched - close the video");
  const double length = creative.seconds > 0 ? creative.seconds : 1.0;
  const auto played = static_cast<float>(1.0 - left / length);
  if (engine::UiRect* bar = _data.videoProgress.Get()) bar->SetSize({_videoBarWidth * played, bar->Size().y});
  if (engine::GameObject* ball = _data.videoBall.Get()) {
    const float t = static_cast<float>(length - left);
    const float bounce = std::abs(std::sin(t * kBallBouncesPerSecond * std::numbers::pi_v<float>));
    if (auto* rect = ball->GetComponent<engine::UiRect>()) {
      rect->SetAnchoredPosition({kBallStartX + kBallTravel * played, kBallLowY + kBallBounceHeight * bounce});
    }
  }
}

void AdvertScreens::Click_Banner() {
  const AdsScript* ads = ServiceObjectScript::Ads();
  if (ads && ads->Banner() && ads->Banner()->creative) OpenLink(ads->Banner()->creative->clickUrl);
}

void AdvertScreens::Click_Interstitial() {
  const AdsScript* ads = ServiceObjectScript::Ads();
  const platform::InterstitialAd* advert = ads ? ads->ShownInterstitial().get() : nullptr;
  if (advert && advert->IsShowing() && advert->Creative()) OpenLink(advert->Creative()->clickUrl);
}

void AdvertScreens::Click_CloseInterstitial() {
  const AdsScript* ads = ServiceObjectScript::Ads();
  if (platform::InterstitialAd* advert = ads ? ads->ShownInterstitial().get() : nullptr) advert->Close();
}

void AdvertScreens::Click_Video() {
  const AdsScript* ads = ServiceObjectScript::Ads();
  if (!ads || !ads->Video().IsPlaying()) return;
  const std::string link = ads->Video().Playing()->clickUrl;
  ads->Video().Click();
  OpenLink(link);
}

void AdvertScreens::Click_CloseVideo() {
  if (const AdsScript* ads = ServiceObjectScript::Ads()) ads->Video().Close();
}

void AdvertScreens::OpenLink(const std::string& link) const {
  engine::Log::Info("opening the advert's link " + link);
  auto* services = GetRuntime().Service<PlatformServices>();
  if (!services) return;
  if (const auto refusal = services->Bridge().Shell().OpenFile(std::filesystem::path(link))) {
    engine::Log::Info("the advert's link did not open: " + *refusal);
  }
}

}  // namespace game
