#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/ui/advert_screens.h"
#include "game/scenes/ui/main_ui.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {
namespace {

using engine::Vec2;

constexpr Vec2 kBannerCreative{960, 150};  // the standard 320 x 50 banner, three canvas units a point
constexpr Vec2 kFullPicture{860, 1030};
constexpr Vec2 kVideoPicture{860, 860};
constexpr Vec2 kCloseButton{130, 130};
constexpr float kCardWidth = 940;
constexpr float kPictureCorner = 68;  // the painted frame's own rounding, at these sizes

// The small mark every advert carries, so it never passes for part of the game.
void AdBadge(UiKit& kit, engine::GameObject& parent, Vec2 at) {
  const UiData& theme = kit.Theme();
  engine::GameObject& badge = kit.Box("AdBadge", parent, {{0, 1}, at, {84, 52}, {0, 1}}, theme.colors.accent, 12).Object();
  kit.Title("AdBadgeText", badge, {{0.5f, 0.5f}, {}, {84, 52}}, "Ad", theme.fonts.small * 0.8f, theme.colors.panel);
}

engine::UiButton& MakeClickable(engine::GameObject& object) {
  auto& button = object.AddComponent<engine::UiButton>();
  object.GetComponent<engine::UiImage>()->SetRaycastTarget(true);
  return button;
}

void BuildBanner(UiKit& kit, engine::GameObject& canvas, AdvertScreens::SceneData& data) {
  const UiData& theme = kit.Theme();
  const float strip = theme.layout.bannerStrip;
  // The strip catches pointers, so a finger on it never reaches the ball behind.
  engine::GameObject& bar = kit.Box("BannerStrip", canvas, {{0.5f, 0}, {}, {1080, strip}, {0.5f, 0}},
                                    theme.colors.panel.WithAlpha(0.92f), 0, true)
                                .Object();
  engine::GameObject& banner =
      kit.Box(AdvertButtonNames::kBanner, bar, {{0.5f, 0.5f}, {}, kBannerCreative}, theme.colors.panelEdge, 14).Object();
  data.banner = &banner;
  data.bannerPicture = &kit.Picture("BannerPicture", banner, {{0.5f, 0.5f}, {}, kBannerCreative}, nullptr);
  data.bannerPicture->SetCornerRadius(14);
  auto& headline = kit.Title("BannerHeadline", banner, {{1, 0.5f}, {-36, 0}, {600, 120}, {1, 0.5f}}, "", theme.fonts.body,
                             theme.colors.text);
  headline.SetAlignment(engine::HorizontalAlign::Right, engine::VerticalAlign::Middle);
  data.bannerHeadline = &headline;
  AdBadge(kit, banner, {10, -10});
  banner.SetActive(false);
}

engine::UiButton& CloseButton(UiKit& kit, engine::GameObject& card, const char* name) {
  return kit.Button(name, card, {{1, 1}, {-24, -24}, kCloseButton, {1, 1}}, "X", kit.Theme().colors.danger);
}

engine::GameObject& FullScreenCard(UiKit& kit, engine::GameObject& panel, float height) {
  kit.Dim(panel).SetColor(engine::Color::Black().WithAlpha(0.88f));
  return kit.Card("AdvertCard", panel, {{0.5f, 0.5f}, {0, kit.Theme().layout.bannerStrip * 0.5f}, {kCardWidth, height}});
}

// The card's heading, top left, beside the close button.
void CardTitle(UiKit& kit, engine::GameObject& card, std::string text) {
  kit.Title("AdvertTitle", card, {{0, 1}, {50, -60}, {600, 110}, {0, 1}}, std::move(text), kit.Theme().fonts.heading * 0.7f,
            kit.Theme().colors.accent)
      .SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
}

void BuildInterstitial(UiKit& kit, engine::GameObject& canvas, AdvertScreens::SceneData& data) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("InterstitialPanel", canvas, false);
  data.interstitialPanel = panel.GetComponent<engine::UiGroup>();
  engine::GameObject& card = FullScreenCard(kit, panel, 1560);
  CardTitle(kit, card, "ADVERT");
  engine::UiImage& picture =
      kit.Picture(AdvertButtonNames::kInterstitial, card, {{0.5f, 1}, {0, -190}, kFullPicture, {0.5f, 1}}, nullptr);
  picture.SetCornerRadius(kPictureCorner);
  data.interstitialPicture = &picture;
  AdBadge(kit, picture.Object(), {20, -20});
  data.interstitialHeadline = &kit.Title("InterstitialHeadline", card, {{0.5f, 0}, {0, 250}, {kCardWidth - 80, 140}}, "",
                                         theme.fonts.heading * 0.8f, theme.colors.text);
  auto& countdown = kit.Label("InterstitialCountdown", card, {{0.5f, 0}, {0, 110}, {kCardWidth - 80, 80}}, "",
                              theme.fonts.body, theme.colors.textMuted);
  data.interstitialCountdown = &countdown;
  data.interstitialClose = &CloseButton(kit, card, AdvertButtonNames::kInterstitialClose);
}

// Returns the close button.
engine::UiButton& BuildVideo(UiKit& kit, engine::GameObject& canvas, const GameArt& art, AdvertScreens::SceneData& data) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("VideoPanel", canvas, false);
  data.videoPanel = panel.GetComponent<engine::UiGroup>();
  engine::GameObject& card = FullScreenCard(kit, panel, 1380);
  CardTitle(kit, card, "VIDEO");
  engine::UiImage& picture =
      kit.Picture(AdvertButtonNames::kVideo, card, {{0.5f, 1}, {0, -190}, kVideoPicture, {0.5f, 1}}, nullptr);
  picture.SetCornerRadius(kPictureCorner);
  data.videoPicture = &picture;
  AdBadge(kit, picture.Object(), {20, -20});
  data.videoBall = &kit.Picture("VideoBall", picture.Object(), {{0.5f, 0.5f}, {}, {170, 170}}, art.uiBall).Object();
  data.videoHeadline = &kit.Title("VideoHeadline", card, {{0.5f, 0}, {0, 250}, {kCardWidth - 80, 120}}, "",
                                  theme.fonts.body * 1.2f, theme.colors.text);
  engine::GameObject& track =
      kit.Box("VideoTrack", card, {{0.5f, 0}, {0, 160}, {kVideoPicture.x, 28}}, engine::Color::White().WithAlpha(0.15f), 14).Object();
  data.videoProgress = kit.Box("VideoProgress", track, {{0, 0.5f}, {}, {kVideoPicture.x, 28}, {0, 0.5f}}, theme.colors.accent, 14)
                           .Object()
                           .GetComponent<engine::UiRect>();
  data.videoSecondsLeft = &kit.Label("VideoSecondsLeft", card, {{0.5f, 0}, {0, 80}, {kCardWidth - 80, 70}}, "",
                                     theme.fonts.small, theme.colors.textMuted);
  return CloseButton(kit, card, AdvertButtonNames::kVideoClose);
}

using Handler = void (AdvertScreens::*)();

void OnClick(engine::UiButton& button, engine::Ref<AdvertScreens> screens, Handler handler) {
  button.OnClick().Add([screens, handler] {
    if (AdvertScreens* target = screens.Get()) (target->*handler)();
  });
}

}  // namespace

void LiftAboveBanner(const UiKit& kit, engine::GameObject& panel) {
  auto* rect = panel.GetComponent<engine::UiRect>();
  if (!rect) return;
  const float strip = kit.Theme().layout.bannerStrip;
  rect->SetSize(rect->Size() - Vec2{0, strip});
  rect->SetAnchoredPosition(rect->AnchoredPosition() + Vec2{0, strip * 0.5f});
}

void BuildAdvertUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art) {
  engine::GameObject& adverts = kit.Node("Adverts", canvas, {{0.5f, 0.5f}, {}, {1, 1}});
  adverts.GetComponent<engine::UiRect>()->StretchToParent();
  AdvertScreens::SceneData data;
  BuildBanner(kit, adverts, data);
  BuildInterstitial(kit, adverts, data);
  engine::UiButton& videoClose = BuildVideo(kit, adverts, art, data);
  engine::UiButton& banner = MakeClickable(*data.banner.Get());
  engine::UiButton& interstitial = MakeClickable(data.interstitialPicture->Object());
  engine::UiButton& interstitialClose = *data.interstitialClose.Get();
  engine::UiButton& video = MakeClickable(data.videoPicture->Object());
  engine::Ref<AdvertScreens> screens = &adverts.AddComponent<AdvertScreens>(std::move(data));
  OnClick(banner, screens, &AdvertScreens::Click_Banner);
  OnClick(interstitial, screens, &AdvertScreens::Click_Interstitial);
  OnClick(interstitialClose, screens, &AdvertScreens::Click_CloseInterstitial);
  OnClick(video, screens, &AdvertScreens::Click_Video);
  OnClick(videoClose, screens, &AdvertScreens::Click_CloseVideo);
}

}  // namespace game
