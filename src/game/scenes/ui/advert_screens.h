#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/ads/ad_answer.h"

namespace engine {
class GameObject;
class Sprite;
class UiButton;
class UiGroup;
class UiImage;
class UiRect;
class UiText;
}  // namespace engine

namespace game {

// The names of the adverts' click targets, which scripted runs click.
struct AdvertButtonNames {
  static constexpr const char* kBanner = "AdvertBanner";
  static constexpr const char* kInterstitial = "InterstitialAdvert";
  static constexpr const char* kInterstitialClose = "InterstitialCloseButton";
  static constexpr const char* kVideo = "VideoAdvert";
  static constexpr const char* kVideoClose = "VideoCloseButton";
};

// Shows the adverts of the run's service object over the scene: the banner strip's creative once
// one has loaded, the full-screen advert while it is on screen with its countdown and a close
// button that works once the countdown has run out, and the rewarded video while it plays, its
// picture moving, the seconds left and a close button (closing early pays nothing). Clicking an
// advert opens its link. With nothing loaded nothing shows, and the game goes on.
class AdvertScreens final : public engine::Component {
 public:
  struct SceneData {
    engine::Ref<engine::GameObject> banner;  // the creative's box in the strip
    engine::Ref<engine::UiImage> bannerPicture;
    engine::Ref<engine::UiText> bannerHeadline;
    engine::Ref<engine::UiGroup> interstitialPanel;
    engine::Ref<engine::UiImage> interstitialPicture;
    engine::Ref<engine::UiText> interstitialHeadline;
    engine::Ref<engine::UiText> interstitialCountdown;
    engine::Ref<engine::UiButton> interstitialClose;
    engine::Ref<engine::UiGroup> videoPanel;
    engine::Ref<engine::UiImage> videoPicture;
    engine::Ref<engine::UiText> videoHeadline;
    engine::Ref<engine::UiText> videoSecondsLeft;
    engine::Ref<engine::UiRect> videoProgress;  // the bar's fill, as wide as the share played
    engine::Ref<engine::GameObject> videoBall;  // bounces over the picture while the video plays
  };
  // The pixel sizes the creatives are painted at.
  struct PictureSizes {
    int32_t bannerWidth = 640, bannerHeight = 100;
    int32_t fullWidth = 450, fullHeight = 539;
    int32_t videoWidth = 480, videoHeight = 480;
  };

  explicit AdvertScreens(SceneData data) : _data(std::move(data)) {}

  void Start() override;
  void Update() override;

  void Click_Banner();
  void Click_Interstitial();
  void Click_CloseInterstitial();
  void Click_Video();
  void Click_CloseVideo();

 private:
  // The picture shown for `creative`, painted again only when the creative changes.
  struct Shown {
    std::string id;
    uint32_t seed = 0;
    bool Is(const platform::AdCreative& creative) const { return id == creative.id && seed == creative.seed; }
  };
  void ShowBanner();
  void ShowInterstitial();
  void ShowVideo();
  void OpenLink(const std::string& link) const;

  SceneData _data;
  PictureSizes _sizes;
  std::optional<Shown> _banner, _interstitial, _video;
  float _videoBarWidth = 0;
};

}  // namespace game
