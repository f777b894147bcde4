/*
 * Builds the game over card: title, record sign, score, best score, coins and the buttons below
 * them. It sets placeholders and hides the record marks, and hands pointers to the changeable
 * parts over in ui.screens and ui.buttons, through which the results of a run are filled in later.
 */
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/ui/main_ui.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {
namespace {

using engine::Vec2;

// The results hang from the card's top edge and the two large buttons stand on its bottom edge, so
// this height sets the gap between them. The coin row ends 875 below the top, and the double coins
// button is centred at 1420 - 400 = 1020.
constexpr float kCardHeight = 1420;

// Offsets are row centres below the card's top. The best and coin rows are 150 high around 635 and
// 800, so they cover 560 to 710 and 725 to 875, with 15 between them.
void BuildResults(UiKit& kit, engine::GameObject& card, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  const float width = theme.layout.panelWidth;
  kit.Label("ScoreLabel", card, {{0.5f, 1}, {0, -350}, {width, 60}}, theme.texts.score, theme.fonts.small,
            theme.colors.textMuted);
  ui.screens.txtGameoverScore = &kit.Title("GameOverScoreText", card, {{0.5f, 1}, {0, -465}, {width, 170}}, "0",
                                           theme.fonts.hud * 1.7f, theme.colors.text);

  kit.Box("BestRow", card, {{0.5f, 1}, {0, -635}, {width - 120, 150}}, engine::Color::White().WithAlpha(0.07f), 40);
  kit.Label("BestLabel", card, {{0.5f, 1}, {-180, -635}, {300, 60}}, theme.texts.best, theme.fonts.small, theme.colors.textMuted);
  ui.screens.txtHighScore =
      &kit.Title("HighScoreText", card, {{0.5f, 1}, {60, -635}, {300, 130}}, "0", theme.fonts.hud, theme.colors.text);
  engine::GameObject& arrow = kit.Picture("HighScoreArrow", card, {{0.5f, 1}, {260, -635}, {80, 108}}, art.uiArrowUp).Object();
  // Off until a run beats the best score; MainUi holds the object, not the image, so that it can
  // be switched on.
  arrow.SetActive(false);
  ui.screens.imgIsBeatHighArrow = &arrow;

  kit.Box("CoinRow", card, {{0.5f, 1}, {0, -800}, {width - 120, 150}}, engine::Color::White().WithAlpha(0.07f), 40);
  kit.Picture("GameOverCoinIcon", card, {{0.5f, 1}, {-180, -800}, {100, 100}}, art.uiCoin);
  ui.screens.txtGameOverCoin =
      &kit.Title("GameOverCoinText", card, {{0.5f, 1}, {60, -800}, {300, 130}}, "0", theme.fonts.hud, theme.colors.accent);
}

}  // namespace

void BuildGameOverUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("GameOverMenu", canvas, false);
  ui.screens.gameoverMenu = panel.GetComponent<engine::UiGroup>();
  kit.Dim(panel);
  const float width = theme.layout.panelWidth;
  engine::GameObject& card = kit.Card("GameOverCard", panel, {{0.5f, 0.5f}, {0, 40}, {width, kCardHeight}});
  kit.Title("GameOverTitle", card, {{0.5f, 1}, {0, -60}, {width - 80, 150}, {0.5f, 1}}, theme.texts.gameOver,
            theme.fonts.heading, theme.colors.accent);

  // The sign fills the space between the title, which ends 210 below the top, and the score label,
  // which begins at 320. It is 92 high around 255, so it covers 209 to 301.
  engine::GameObject& sign = kit.Box("NewRecordSign", card, {{0.5f, 1}, {0, -255}, {540, 92}}, theme.colors.danger, 46).Object();
  kit.Title("NewRecordText", sign, {{0.5f, 0.5f}, {0, 2}, {540, 90}}, theme.texts.newRecord, theme.fonts.body, theme.colors.text);
  // Switching the sign off hides its text too, as the text is its child.
  sign.SetActive(false);
  ui.screens.newRecordSign = &sign;

  BuildResults(kit, card, art, ui);
  ui.buttons.doubleCoin = &kit.Button(MainButtonNames::kDoubleCoin, card, {{0.5f, 0}, {0, 400}, theme.layout.button},
                                      theme.texts.doubleCoins, theme.colors.accent, nullptr);
  // The same button is reachable through both structs, so replacing it means setting both.
  ui.screens.btnDoubleCoin = ui.buttons.doubleCoin;
  // An empty label and a sprite make this an icon button, set in the card's top right corner.
  ui.buttons.share = &kit.Button(MainButtonNames::kShare, card, {{1, 1}, {-80, -80}, {112, 112}}, "",
                                 theme.colors.secondary, art.uiShare);
  ui.buttons.restart = &kit.Button(MainButtonNames::kRestart, card, {{0.5f, 0}, {0, 170}, theme.layout.button},
                                   theme.texts.restart, theme.colors.primary);
}

}  // namespace game
