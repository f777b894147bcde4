/*
 * Builds the main menu, with its title and game-mode panels, and the about page. BuildMainMenuUi
 * makes the menu and its backdrop, then has the three helpers fill in the panels, storing groups
 * in ui.screens and buttons in ui.buttons. The title and game-mode panels are children of the menu
 * and share its backdrop, while the about page sits directly on the canvas with its own.
 */
#include "engine/core/game_object.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/ui/daily_ui.h"
#include "game/scenes/ui/main_ui.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {
namespace {

using engine::Vec2;

void BuildTitle(UiKit& kit, engine::GameObject& menu, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& title = kit.Panel("TitlePanel", menu, true);
  ui.screens.titlePanel = title.GetComponent<engine::UiGroup>();
  // Moves the panel's bottom edge, so the buttons anchored to the bottom below rise by the full
  // amount and the pictures anchored to the middle by half of it.
  LiftAboveBanner(kit, title);
  // The title is kept below the safe area: it covers 170 to 410 beneath it, and the subtitle
  // starts at 420.
  const float top = theme.layout.safeTop;
  kit.Title("Title", title, {{0.5f, 1}, {0, -top - 170}, {1060, 240}, {0.5f, 1}}, theme.texts.title, theme.fonts.title,
            theme.colors.accent);
  kit.Label("Subtitle", title, {{0.5f, 1}, {0, -top - 420}, {960, 90}, {0.5f, 1}}, theme.texts.subtitle, theme.fonts.body,
            theme.colors.text);
  // Between the subtitle and the shop button, which the banner's strip pushes up.
  kit.Picture("SparkleLeft", title, {{0.5f, 0.5f}, {-235, 255}, {120, 120}}, art.uiSparkle);
  // The ball reaches 165 to each side of the middle. This sparkle begins at 215 - 45 = 170, so the
  // two do not overlap.
  kit.Picture("SparkleRight", title, {{0.5f, 0.5f}, {215, 40}, {90, 90}}, art.uiSparkle);
  kit.Picture("TitleBall", title, {{0.5f, 0.5f}, {0, 140}, {330, 330}}, art.uiBall);
  ui.buttons.start = &kit.Button(MainButtonNames::kStart, title, {{0.5f, 0}, {0, 560}, theme.layout.button},
                                 theme.texts.play, theme.colors.primary);
  BuildShopButton(kit, title, ui);
  BuildDailyButton(kit, title, ui);
  BuildGamesButtons(kit, title, ui);
  ui.buttons.about = &kit.Button(MainButtonNames::kAbout, title, {{0.5f, 0}, {0, 330}, theme.layout.smallButton},
                                 theme.texts.about, theme.colors.secondary);
}

// Starts hidden. Measured from the bottom of the card, the two buttons are centred 220 apart,
// which is the most a button's height can be before they touch.
void BuildGameMode(UiKit& kit, engine::GameObject& menu, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("GameModePanel", menu, false);
  ui.screens.gameModePanel = panel.GetComponent<engine::UiGroup>();
  engine::GameObject& card = kit.Card("GameModeCard", panel, {{0.5f, 0.5f}, {0, 0}, {theme.layout.panelWidth, 780}});
  kit.Title("GameModeTitle", card, {{0.5f, 1}, {0, -70}, {theme.layout.panelWidth - 80, 140}, {0.5f, 1}},
            theme.texts.chooseMode, theme.fonts.heading * 0.8f, theme.colors.accent);
  ui.buttons.singlePlayer = &kit.Button(MainButtonNames::kSinglePlayer, card,
                                        {{0.5f, 0}, {0, 370}, theme.layout.button}, theme.texts.singlePlayer,
                                        theme.colors.primary);
  ui.buttons.twoPlayers = &kit.Button(MainButtonNames::kTwoPlayers, card, {{0.5f, 0}, {0, 150}, theme.layout.button},
                                      theme.texts.twoPlayers, theme.colors.secondary);
}

// Parented to the canvas so that hiding the menu does not hide it; being built after the menu, it
// is drawn on top.
void BuildAbout(UiKit& kit, engine::GameObject& canvas, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("AboutPanel", canvas, false);
  ui.screens.aboutPanel = panel.GetComponent<engine::UiGroup>();
  kit.Dim(panel);
  const float width = theme.layout.panelWidth;
  engine::GameObject& card = kit.Card("AboutCard", panel, {{0.5f, 0.5f}, {0, 0}, {width, 1180}});
  kit.Title("AboutTitle", card, {{0.5f, 1}, {0, -60}, {width - 80, 140}, {0.5f, 1}}, theme.texts.aboutTitle,
            theme.fonts.heading, theme.colors.accent);
  kit.Label("AboutText", card, {{0.5f, 1}, {0, -240}, {width - 120, 560}, {0.5f, 1}}, theme.texts.aboutBody,
            theme.fonts.body * 0.9f, theme.colors.text);
  // Left empty here, to be filled in through ui.screens.
  ui.screens.txtVersion = &kit.Label("VersionText", card, {{0.5f, 0}, {0, 300}, {width - 120, 70}}, "", theme.fonts.small,
                                     theme.colors.textMuted);
  ui.buttons.aboutBack = &kit.Button(MainButtonNames::kAboutBack, card, {{0.5f, 0}, {0, 140}, theme.layout.smallButton},
                                     theme.texts.back, theme.colors.secondary);
}

}  // namespace

void BuildMainMenuUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui) {
  engine::GameObject& menu = kit.Panel("MainMenu", canvas, true);
  ui.screens.mainMenu = menu.GetComponent<engine::UiGroup>();
  // Scales the theme's own alpha, so this backdrop stays lighter than the others if the theme
  // changes: 0.5 would become 0.4.
  kit.Dim(menu).SetColor(kit.Theme().colors.dim.WithAlpha(kit.Theme().colors.dim.a * 0.8f));
  BuildTitle(kit, menu, art, ui);
  BuildGameMode(kit, menu, ui);
  BuildAbout(kit, canvas, ui);
}

}  // namespace game
