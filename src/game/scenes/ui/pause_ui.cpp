/*
 * Builds the pause panel into a canvas and leaves its group and its resume button in MainUi. The
 * panel gets a dimming layer, then a card with the pause sign and texts, then a button over the
 * whole screen. The button has to be added last, since it must lie above the rest to catch clicks.
 */
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/ui/main_ui.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {
namespace {

constexpr float kCardHeight = 560;
constexpr float kPauseBarWidth = 44;
constexpr float kPauseBarHeight = 150;
constexpr float kPauseBarGap = 44;

// The familiar two bars of a paused player.
void BuildPauseSign(UiKit& kit, engine::GameObject& card) {
  const UiData& theme = kit.Theme();
  for (const float side : {-1.0f, 1.0f}) {
    // The bars sit (44 + 44) / 2 = 44 units either side of the card's middle, 88 apart; less one
    // bar's width of 44, that leaves the gap of 44.
    kit.Box(side < 0 ? "PauseBarLeft" : "PauseBarRight", card,
            {{0.5f, 1}, {side * (kPauseBarGap + kPauseBarWidth) / 2, -150}, {kPauseBarWidth, kPauseBarHeight}},
            theme.colors.accent, kPauseBarWidth / 3);
  }
}

}  // namespace

void BuildPauseUi(UiKit& kit, engine::GameObject& canvas, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("PausePanel", canvas, false);
  ui.screens.pausePanel = panel.GetComponent<engine::UiGroup>();
  kit.Dim(panel);
  const float width = theme.layout.panelWidth;
  engine::GameObject& card = kit.Card("PauseCard", panel, {{0.5f, 0.5f}, {0, 0}, {width, kCardHeight}});
  BuildPauseSign(kit, card);
  kit.Title("PauseTitle", card, {{0.5f, 1}, {0, -320}, {width - 80, 150}}, theme.texts.paused, theme.fonts.heading,
            theme.colors.text);
  kit.Label("PauseHint", card, {{0.5f, 1}, {0, -450}, {width - 120, 70}}, theme.texts.resume, theme.fonts.small,
            theme.colors.textMuted);
  // On top of everything and the whole screen: a click anywhere plays on.
  engine::GameObject& resume = kit.Node(MainButtonNames::kResume, panel, {});
  // The node was made with an empty place, so it takes its extent from this call.
  resume.GetComponent<engine::UiRect>()->StretchToParent();
  ui.buttons.resume = &resume.AddComponent<engine::UiButton>();
}

}  // namespace game
