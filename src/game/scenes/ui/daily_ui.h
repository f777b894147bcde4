#pragma once

#include <memory>

#include "engine/core/runtime.h"
#include "game/scenes/ui/main_ui.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace game {

struct GameArt;
struct UiData;
class UiKit;

// The names scripted runs click the daily challenge panel's buttons by. The claim buttons are
// named by their entry's place in the list, from kClaimPrefix + "0"; an entry on another page is
// clicked after turning to it.
struct DailyButtonNames {
  static constexpr const char* kOpen = "DailyButton";
  static constexpr const char* kClose = "DailyCloseButton";
  static constexpr const char* kClaimPrefix = "ClaimButton";
  static constexpr const char* kPreviousPage = "DailyPreviousPageButton";
  static constexpr const char* kNextPage = "DailyNextPageButton";
};

// The daily challenge panel over the main menu: a card with a title, the content node that lays the
// entries out in pages of four rows (DailyContentStack), the page's number and arrows when there is
// more than one page, and a close button. Fills the panel's three fields of ui.screens and
// ui.buttons.dailyClose; the arrows are wired here, to the content node.
void BuildDailyUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui);
// The title panel's button that opens the daily challenge panel (ui.buttons.daily).
void BuildDailyButton(UiKit& kit, engine::GameObject& title, MainUi& ui);

// One entry: a row with the challenge's text, and a claim button with the reward's icon and amount,
// carrying a ChallengeBtnScript wired to them. The theme and sprites are copied into the template.
engine::ObjectTemplate DailyEntryTemplate(const UiData& theme, std::shared_ptr<engine::Sprite> coinIcon,
                                          std::shared_ptr<engine::Sprite> checkIcon);

}  // namespace game
