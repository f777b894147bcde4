#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/ui/main_ui.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {
namespace {

// A column right of the main buttons (720 wide), clear of them and of the screen's edge.
constexpr engine::Vec2 kGamesButton{150, 150};
constexpr float kGamesColumnX = 447;
constexpr float kListCardHeight = 1500;

engine::UiButton& ListScreen(UiKit& kit, engine::GameObject& canvas, const char* name, const char* title,
                             const char* closeName, engine::Ref<engine::UiGroup>& panelRef,
                             engine::Ref<engine::UiText>& listRef) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel(name, canvas, false);
  panelRef = panel.GetComponent<engine::UiGroup>();
  kit.Dim(panel);
  const float width = theme.layout.panelWidth;
  engine::GameObject& card = kit.Card(std::string(name) + "Card", panel, {{0.5f, 0.5f}, {0, 0}, {width, kListCardHeight}});
  kit.Title(std::string(name) + "Title", card, {{0.5f, 1}, {0, -60}, {width - 80, 140}, {0.5f, 1}}, title,
            theme.fonts.heading * 0.8f, theme.colors.accent);
  engine::UiText& list = kit.Label(std::string(name) + "List", card, {{0.5f, 1}, {0, -220}, {width - 100, 1060}, {0.5f, 1}},
                                   "", theme.fonts.small, theme.colors.text);
  list.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
  listRef = &list;
  return kit.Button(closeName, card, {{0.5f, 0}, {0, 130}, theme.layout.smallButton}, theme.texts.back,
                    theme.colors.secondary);
}

}  // namespace

void BuildGamesButtons(UiKit& kit, engine::GameObject& title, MainUi& ui) {
  const UiData& theme = kit.Theme();
  ui.buttons.playService = &kit.Button(MainButtonNames::kPlayService, title, {{0.5f, 0}, {kGamesColumnX, 760}, kGamesButton},
                                       "ID", theme.colors.secondary);
  // The face of the sign-in button is what the sign-in state tints.
  for (engine::Transform* child : ui.buttons.playService->Object().GetTransform().Children()) {
    if (child->Object().Name() == "Face") ui.screens.imgBtnPlayStore = child->Object().GetComponent<engine::UiImage>();
  }
  ui.buttons.leaderboard = &kit.Button(MainButtonNames::kLeaderboard, title, {{0.5f, 0}, {kGamesColumnX, 560}, kGamesButton},
                                       "Top", theme.colors.primary);
  ui.buttons.achievement = &kit.Button(MainButtonNames::kAchievement, title, {{0.5f, 0}, {kGamesColumnX, 360}, kGamesButton},
                                       "Cups", theme.colors.primary);
  ui.screens.btnLeaderboard = &ui.buttons.leaderboard->Object();
  ui.screens.btnAchievement = &ui.buttons.achievement->Object();
}

void BuildSignInDialog(UiKit& kit, engine::GameObject& canvas, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("SignInPanel", canvas, false);
  ui.signIn.panel = panel.GetComponent<engine::UiGroup>();
  kit.Dim(panel);
  const float width = theme.layout.panelWidth;
  engine::GameObject& card = kit.Card("SignInCard", panel, {{0.5f, 0.5f}, {0, 0}, {width, 1080}});
  kit.Title("SignInTitle", card, {{0.5f, 1}, {0, -60}, {width - 80, 140}, {0.5f, 1}}, "Sign in",
            theme.fonts.heading * 0.8f, theme.colors.accent);
  kit.Label("SignInAs", card, {{0.5f, 1}, {0, -220}, {width - 100, 80}, {0.5f, 1}}, "Play as", theme.fonts.body,
            theme.colors.textMuted);
  ui.signIn.nameText = &kit.Label("SignInName", card, {{0.5f, 1}, {0, -310}, {width - 100, 110}, {0.5f, 1}}, "",
                                  theme.fonts.heading * 0.6f, theme.colors.text);
  ui.buttons.signInAccept = &kit.Button(MainButtonNames::kSignInAccept, card, {{0.5f, 0}, {0, 480}, theme.layout.button},
                                        "Sign in", theme.colors.primary);
  ui.buttons.signInNewName = &kit.Button(MainButtonNames::kSignInNewName, card,
                                         {{0.5f, 0}, {-220, 260}, theme.layout.smallButton}, "New name",
                                         theme.colors.secondary);
  ui.buttons.signInCancel = &kit.Button(MainButtonNames::kSignInCancel, card,
                                        {{0.5f, 0}, {220, 260}, theme.layout.smallButton}, theme.texts.back,
                                        theme.colors.secondary);
}

void BuildGamesUi(UiKit& kit, engine::GameObject& canvas, MainUi& ui) {
  BuildSignInDialog(kit, canvas, ui);
  ui.buttons.achievementsClose = &ListScreen(kit, canvas, "AchievementsPanel", "Achievements",
                                             MainButtonNames::kAchievementsClose, ui.games.achievementsPanel,
                                             ui.games.achievementsList);
  ui.buttons.leaderboardClose = &ListScreen(kit, canvas, "LeaderboardPanel", "Leaderboard",
                                            MainButtonNames::kLeaderboardClose, ui.games.leaderboardPanel,
                                            ui.games.leaderboardList);
}

}  // namespace game
