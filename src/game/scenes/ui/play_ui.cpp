/*
 * Builds the in-game interface and hands the nodes that change during play to MainUi. BuildPlayUi
 * makes the menu panel with the score bar and both steering buttons; the tips, countdown and link
 * panels hang on the canvas instead, so they can be shown apart from the menu. Texts such as "0"
 * and "3" are only starting values. The rival's score is not passed to MainUi, because a
 * RivalScore component on the bar keeps it current.
 */
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/effects/rival_marker.h"
#include "game/scenes/ui/fading_hint.h"
#include "game/scenes/ui/main_ui.h"
#include "game/scenes/ui/rival_score.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {
namespace {

using engine::Vec2;

constexpr Vec2 kCardIcon{72, 100};
constexpr float kCardGap = 96;
constexpr int32_t kYellowCardIcons = 2;
constexpr float kTipsHoldSeconds = 5;
constexpr float kTipsFadeSeconds = 1;
// Own score and, in a race, the other player's beside it, before the card slots.
constexpr float kScoreLeft = 44;
constexpr float kScoreWidth = 176;
// From the bar's left edge this is 44 + 176 + 12 = 232, and the rival's 150 units end at 382. The
// first card slot begins at 520 - 96 - 40 = 384, so widening either score means moving the slots
// too.
constexpr float kRivalLeft = kScoreLeft + kScoreWidth + 12;
constexpr float kRivalWidth = 150;

// The other player's score, in the colour of its ball's marker; shown only in a race.
void BuildRivalScore(UiKit& kit, engine::GameObject& bar) {
  const UiData& theme = kit.Theme();
  const float height = theme.layout.hudHeight;
  engine::GameObject& badge = kit.Node("RivalScore", bar, {{0, 0.5f}, {kRivalLeft, 0}, {kRivalWidth, height}, {0, 0.5f}});
  kit.Label("RivalLabel", badge, {{0, 0.5f}, {0, height * 0.27f}, {kRivalWidth, 56}, {0, 0.5f}}, theme.texts.rival,
            theme.fonts.small, RivalMarker::kColor)
      .SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
  auto& score = kit.Title("RivalScoreText", badge, {{0, 0.5f}, {0, -height * 0.12f}, {kRivalWidth, 120}, {0, 0.5f}}, "0",
                          theme.fonts.hud, RivalMarker::kColor);
  score.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
  // The component sits on the bar and not on the badge because it switches the badge off: the
  // object it hides must not be the one it runs on.
  bar.AddComponent<RivalScore>(RivalScore::SceneData{.badge = engine::Ref<engine::GameObject>(&badge),
                                                     .score = engine::Ref<engine::UiText>(&score)});
}

void BuildScoreBar(UiKit& kit, engine::GameObject& menu, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  const float height = theme.layout.hudHeight;
  // Hangs from the menu's top centre by its own top edge, so a larger safeTop moves the bar down
  // with everything in it.
  engine::GameObject& bar = kit.Box("ScoreBar", menu, {{0.5f, 1}, {0, -theme.layout.safeTop}, {1040, height}, {0.5f, 1}},
                                    theme.colors.panel, theme.layout.corner)
                                .Object();
  kit.Label("ScoreLabel", bar, {{0, 0.5f}, {kScoreLeft, height * 0.27f}, {kScoreWidth, 56}, {0, 0.5f}}, theme.texts.score,
            theme.fonts.small, theme.colors.textMuted)
      .SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
  auto& score = kit.Title("ScoreText", bar, {{0, 0.5f}, {kScoreLeft, -height * 0.12f}, {kScoreWidth, 120}, {0, 0.5f}}, "0",
                          theme.fonts.hud, theme.colors.text);
  score.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
  ui.screens.txtScore = &score;
  BuildRivalScore(kit, bar);

  kit.Picture("CoinIcon", bar, {{1, 0.5f}, {-40, 0}, {100, 100}, {1, 0.5f}}, art.uiCoin);
  auto& coins = kit.Title("CoinText", bar, {{1, 0.5f}, {-160, 0}, {260, 120}, {1, 0.5f}}, "0", theme.fonts.hud,
                          theme.colors.accent);
  coins.SetAlignment(engine::HorizontalAlign::Right, engine::VerticalAlign::Middle);
  ui.screens.txtCoin = &coins;

  // Empty slots show where the cards will go, so the icons read as a count.
  for (int32_t i = 0; i <= kYellowCardIcons; ++i) {
    // For i = 0, 1, 2 this gives x = -96, 0, 96, the last being the red card's. The row is centred
    // only while kYellowCardIcons is 2, since the 1 subtracted here is not derived from it.
    const Vec2 at{(static_cast<float>(i) - 1) * kCardGap, 0};
    kit.Box("CardSlot", bar, {{0.5f, 0.5f}, at, kCardIcon + Vec2{8, 8}}, engine::Color::White().WithAlpha(0.12f), 12);
    const bool red = i == kYellowCardIcons;
    engine::GameObject& icon =
        kit.Picture(red ? "RedCardIcon" : "YellowCardIcon", bar, {{0.5f, 0.5f}, at, kCardIcon}, red ? art.uiRedCard : art.uiYellowCard)
            .Object();
    // Icons start inactive over their slots; yellowCard receives them from left to right, so its
    // first new entry is the leftmost.
    icon.SetActive(false);
    if (red) {
      ui.screens.redCard = &icon;
    } else {
      ui.screens.yellowCard.emplace_back(&icon);
    }
  }
}

// One builder serves both sides: `right` sets the x of anchor and pivot to 1 or 0 alike and flips
// the sign of the margin, so either button lies steerMargin inside its bottom corner of the menu.
engine::UiButton& BuildSteerButton(UiKit& kit, engine::GameObject& menu, const char* name, bool right,
                                   std::shared_ptr<engine::Sprite> chevron) {
  const UiLayout& layout = kit.Theme().layout;
  const float margin = layout.steerMargin;
  const UiPlace place{{right ? 1.0f : 0.0f, 0}, {right ? -margin : margin, margin}, layout.steerButton, {right ? 1.0f : 0.0f, 0}};
  engine::UiImage& face = kit.Box(name, menu, place, kit.Theme().colors.steer, layout.corner, true);
  // Shorter than the face by one corner radius at either end, so the rim stays on the straight
  // part of the bottom edge.
  kit.Box("Rim", face.Object(), {{0.5f, 0}, {0, 0}, {layout.steerButton.x - 2 * layout.corner, 10}, {0.5f, 0}},
          kit.Theme().colors.steerEdge, 5);
  kit.Picture("Chevron", face.Object(), {{0.5f, 0.5f}, {}, {220, 220}}, std::move(chevron));
  auto& button = face.Object().AddComponent<engine::UiButton>();
  engine::ButtonColors colors;
  colors.pressed = {0.55f, 0.85f, 1, 1.6f};
  button.SetColors(colors);
  return button;
}

void BuildTips(UiKit& kit, engine::GameObject& canvas, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& tips = kit.Panel("TipsOverlay", canvas, false);
  ui.screens.tutorialScreen = tips.GetComponent<engine::UiGroup>();
  // The menu with the steering buttons is lifted the same way, so the height below is measured
  // from a matching bottom edge.
  LiftAboveBanner(kit, tips);
  // The pill's centre lies 80 units above the top of the steering buttons; with half its height of
  // 100 taken off, 30 units stay free between them.
  const float y = theme.layout.steerMargin + theme.layout.steerButton.y + 80;
  engine::GameObject& pill =
      kit.Box("TipsPill", tips, {{0.5f, 0}, {0, y}, {1000, 100}}, theme.colors.dim, 50).Object();
  kit.Label("TipsText", pill, {{0.5f, 0.5f}, {}, {960, 90}}, theme.texts.tips, theme.fonts.small, theme.colors.text);
  // Over the steering area a hint read once only gets in the way.
  pill.AddComponent<FadingHint>(kTipsHoldSeconds, kTipsFadeSeconds);
}

void BuildCountdown(UiKit& kit, engine::GameObject& canvas, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("CountdownPanel", canvas, false);
  ui.screens.countdownPanel = panel.GetComponent<engine::UiGroup>();
  // A corner radius of 230, half of 460, turns the square into a disc, so size and radius must
  // change together.
  kit.Box("CountdownDisc", panel, {{0.5f, 0.7f}, {}, {460, 460}}, theme.colors.panel.WithAlpha(0.75f), 230);
  kit.Title("GetReadyText", panel, {{0.5f, 0.7f}, {0, 320}, {900, 140}}, theme.texts.getReady, theme.fonts.heading,
            theme.colors.text);
  ui.screens.countdownText = &kit.Title("CountdownText", panel, {{0.5f, 0.7f}, {0, 10}, {600, 440}}, "3",
                                        theme.fonts.countdown * 0.85f, theme.colors.accent);
}

// Over the race, under the score bar: a dropped link, this peer's own or the other player's.
void BuildLinkCaption(UiKit& kit, engine::GameObject& canvas, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("LinkPanel", canvas, false);
  ui.screens.linkPanel = panel.GetComponent<engine::UiGroup>();
  // Negative is down from the top: past safeTop and the bar's hudHeight, plus 40 units of space.
  const float y = -(theme.layout.safeTop + theme.layout.hudHeight + 40);
  engine::GameObject& pill =
      kit.Box("LinkPill", panel, {{0.5f, 1}, {0, y}, {760, 110}, {0.5f, 1}}, theme.colors.dim, 55).Object();
  ui.screens.txtLink = &kit.Label("LinkText", pill, {{0.5f, 0.5f}, {}, {720, 100}}, "", theme.fonts.small,
                                  theme.colors.accent);
}

}  // namespace

// Meant for one call per MainUi: a second would overwrite the single pointers but append two more
// icons to yellowCard.
void BuildPlayUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui) {
  engine::GameObject& menu = kit.Panel("PlayMenu", canvas, false);
  ui.screens.playMenu = menu.GetComponent<engine::UiGroup>();
  LiftAboveBanner(kit, menu);
  BuildScoreBar(kit, menu, art, ui);
  ui.buttons.left = &BuildSteerButton(kit, menu, MainButtonNames::kLeft, false, art.uiChevronLeft);
  ui.buttons.right = &BuildSteerButton(kit, menu, MainButtonNames::kRight, true, art.uiChevronRight);
  BuildTips(kit, canvas, ui);
  BuildCountdown(kit, canvas, ui);
  BuildLinkCaption(kit, canvas, ui);
}

}  // namespace game
