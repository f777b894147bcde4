/*
 * Builds the games service's part of the menu: the bar of buttons on the title, the sign-in dialog
 * and the two list screens. The screens share one shell for panel, card, status and close button,
 * and lay their rows out with the same row and column helpers. Nothing is filled with service data
 * here. The texts, rects and row objects are collected in ui.games, the scene data GamesScreens
 * works from, while the dialog's parts and the buttons go to ui.signIn and ui.buttons for other
 * code to wire.
 */
#include <spdlog/fmt/fmt.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/game_service_ids.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/ui/main_ui.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {
namespace {

using engine::HorizontalAlign;
using engine::VerticalAlign;

// The title's games bar: a row across the top, above the title, with the sign-in button at its
// right end and the two buttons a signed-in player has beside it.
constexpr engine::Vec2 kBarButton{310, 120};
// Measured below the safe area: a button 120 high around 105 covers 45 to 165.
constexpr float kBarCentreFromTop = 105;
// From one button's centre to the next, so 345 - 310 leaves 35 between neighbours.
constexpr float kBarStep = 345;

// The screens' cards fill the canvas but for a margin; their rows run from below the title.
constexpr float kScreenCardHeight = 1660;
// Below the card's top edge. The title hangs at 50 and is 140 high, so it ends at 190 and leaves
// 40 above the rows.
constexpr float kRowsTop = 230;
// Row i begins at 230 + 64 * i. The list is not paged, so its length has to end above the back
// button, which is centred 1660 - 120 = 1540 down the card.
constexpr float kAchievementRowHeight = 64;
constexpr float kBarHeight = 30;
constexpr float kMarkSize = 60;
// Ten of these from 270 end at 1130; the gap and the player's own row then follow, down to 1276.
constexpr float kLeaderboardRowHeight = 86;
constexpr size_t kLeaderboardTopRows = 10;  // the service sends its top ten

// Columns, from the card's left edge: the achievements' name, bar, steps and mark.
constexpr float kNameX = 44, kNameWidth = 330;
// Each column starts where the one before has ended: the name covers 44 to 374, the bar 384 to
// 644, the steps 650 to 826 and the mark 836 to 896. Widening one means moving those to its right.
constexpr float kBarX = 384, kBarWidth = 260;
constexpr float kStepsX = 650, kStepsWidth = 176;
constexpr float kMarkX = 836;
// The leaderboard's rank (right-aligned), player and score (right-aligned).
constexpr float kRankX = 44, kRankWidth = 130;
// Here the rank covers 44 to 174, the player 210 to 650 and the score 660 to 880.
constexpr float kPlayerX = 210, kPlayerWidth = 440;
constexpr float kScoreX = 660, kScoreWidth = 220;

// Sets the size of the first text found under the button; a button without one is left as it is.
void ShrinkLabel(engine::UiButton& button, float size) {
  if (auto* label = button.Object().GetComponentInChildren<engine::UiText>()) label->SetFontSize(size);
}

// A text in a column of a row: anchored at the row's left, `x` from it.
engine::UiText& Cell(UiKit& kit, const std::string& name, engine::GameObject& row, float x, float width, float height,
                     float size, HorizontalAlign align) {
  // Anchor and pivot are both the middle of the left edge, so x is where the column begins,
  // whatever its width. The text is empty until someone sets it.
  engine::UiText& text = kit.Label(name, row, {{0, 0.5f}, {x, 0}, {width, height}, {0, 0.5f}}, "", size,
                                   kit.Theme().colors.text);
  text.SetAlignment(align, VerticalAlign::Middle);
  return text;
}

// Takes `top` as a distance down from the card's top edge and negates it, as offsets grow upwards.
// The row is anchored at the card's left and is as wide as the panel, so column positions inside
// it count from the card's left edge.
engine::GameObject& RowNode(UiKit& kit, const std::string& name, engine::GameObject& card, float top, float height) {
  const float width = kit.Theme().layout.panelWidth;
  return kit.Node(name, card, {{0, 1}, {0, -top}, {width, height}, {0, 1}});
}

// What a screen's builder still needs from the shell: the card to put rows on and the status text
// to hand to GamesScreens.
struct ScreenCard {
  engine::GameObject* card;
  engine::UiText* status;
};

// A full-screen panel on an opaque backdrop, so nothing of the menu shows around it, with a card,
// its title, a status line over its rows and the close button.
ScreenCard ListScreen(UiKit& kit, engine::GameObject& canvas, const std::string& name, const std::string& title,
                      const char* closeName, engine::Ref<engine::UiGroup>& panelRef, engine::UiButton*& close) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel(name, canvas, false);
  // The panel's group and, below, the close button are returned through the reference parameters,
  // so they land directly in the caller's MainUi fields.
  panelRef = panel.GetComponent<engine::UiGroup>();
  // The usual dimming layer is reused, with its colour replaced by the theme's backdrop.
  kit.Dim(panel).SetColor(theme.colors.backdrop);
  const float width = theme.layout.panelWidth;
  engine::GameObject& card = kit.Card(name + "Card", panel, {{0.5f, 0.5f}, {0, 0}, {width, kScreenCardHeight}});
  kit.Title(name + "Title", card, {{0.5f, 1}, {0, -50}, {width - 80, 140}, {0.5f, 1}}, title, theme.fonts.heading * 0.8f,
            theme.colors.accent);
  // Covers 430 to 630 below the card's top, where rows also lie. The two do not clash because
  // GamesScreens empties this text when it has rows to show.
  engine::UiText& status = kit.Label(name + "Status", card, {{0.5f, 1}, {0, -kRowsTop - 200}, {width - 100, 200}, {0.5f, 1}},
                                     "", theme.fonts.body, theme.colors.textMuted);
  close = &kit.Button(closeName, card, {{0.5f, 0}, {0, 120}, theme.layout.smallButton}, theme.texts.back,
                      theme.colors.secondary);
  return {&card, &status};
}

void BuildAchievementsScreen(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  GamesScreens::SceneData& games = ui.games;
  const ScreenCard screen = ListScreen(kit, canvas, "AchievementsPanel", theme.texts.achievementsTitle,
                                       MainButtonNames::kAchievementsClose, games.achievementsPanel,
                                       ui.buttons.achievementsClose);
  games.achievementsStatus = screen.status;
  // GamesScreens multiplies this by a row's progress, so it must stay the width the bars below are
  // built with.
  games.barWidth = kBarWidth;
  size_t count = 0;
  // The comparison adds 1 for each entry that is not a leaderboard. AchievementRows skips the same
  // kind, so there is a view for each row it can return.
  for (const GameServiceIds::Entry& entry : GameServiceIds::Table()) count += entry.kind != AchievementKind::Leaderboard;
  for (size_t i = 0; i < count; ++i) {
    engine::GameObject& row = RowNode(kit, fmt::format("AchievementRow{}", i), *screen.card,
                                      kRowsTop + static_cast<float>(i) * kAchievementRowHeight, kAchievementRowHeight);
    // Every other row on a faint stripe, so the eye keeps to a line across the columns.
    if (i % 2 == 0) {
      kit.Box("Stripe", row, {{0.5f, 0.5f}, {0, 0}, {theme.layout.panelWidth - 50, kAchievementRowHeight}},
              engine::Color::White().WithAlpha(0.05f), 14);
    }
    GamesScreens::AchievementRowView view;
    view.row = &row;
    view.name = &Cell(kit, fmt::format("AchievementName{}", i), row, kNameX, kNameWidth, kAchievementRowHeight,
                      theme.fonts.small, HorizontalAlign::Left);
    kit.Box("Bar", row, {{0, 0.5f}, {kBarX, 0}, {kBarWidth, kBarHeight}, {0, 0.5f}}, theme.colors.outline, kBarHeight / 2);
    // Built at full width exactly over the track. Its pivot is its left edge, so when GamesScreens
    // narrows it the left end stays put and the bar fills from left to right.
    engine::UiImage& fill = kit.Box("BarFill", row, {{0, 0.5f}, {kBarX, 0}, {kBarWidth, kBarHeight}, {0, 0.5f}},
                                    theme.colors.primary, kBarHeight / 2);
    view.barFill = fill.Object().GetComponent<engine::UiRect>();
    view.steps = &Cell(kit, fmt::format("AchievementSteps{}", i), row, kStepsX, kStepsWidth, kAchievementRowHeight,
                       theme.fonts.small, HorizontalAlign::Right);
    view.unlockedMark = &kit.Picture(fmt::format("AchievementUnlocked{}", i), row,
                                     {{0, 0.5f}, {kMarkX, 0}, {kMarkSize, kMarkSize}, {0, 0.5f}}, art.uiSparkle)
                             .Object();
    // A view belongs to a place in the list, not to a certain achievement: when the service leaves
    // one out, those after it move up a view.
    games.achievementRows.push_back(view);
  }
}

// Serves both the top rows and the player's own. The suffix keeps the names apart, as in
// LeaderboardRow0 and LeaderboardRowOwn.
GamesScreens::LeaderboardRowView LeaderboardRow(UiKit& kit, engine::GameObject& card, const std::string& suffix, float top) {
  const UiData& theme = kit.Theme();
  engine::GameObject& row = RowNode(kit, "LeaderboardRow" + suffix, card, top, kLeaderboardRowHeight);
  GamesScreens::LeaderboardRowView view;
  view.row = &row;
  // Built for each row and switched on or off with the data, so a row can become the player's own
  // at any refresh. It is 8 lower than the row, which leaves 4 free above and below.
  view.highlight = &kit.Box("Highlight", row, {{0.5f, 0.5f}, {0, 0}, {theme.layout.panelWidth - 50, kLeaderboardRowHeight - 8}},
                            theme.colors.accent.WithAlpha(0.3f), 24);
  view.rank = &Cell(kit, "LeaderboardRank" + suffix, row, kRankX, kRankWidth, kLeaderboardRowHeight, theme.fonts.body,
                    HorizontalAlign::Right);
  view.player = &Cell(kit, "LeaderboardPlayer" + suffix, row, kPlayerX, kPlayerWidth, kLeaderboardRowHeight,
                      theme.fonts.body, HorizontalAlign::Left);
  view.score = &Cell(kit, "LeaderboardScore" + suffix, row, kScoreX, kScoreWidth, kLeaderboardRowHeight, theme.fonts.body,
                     HorizontalAlign::Right);
  return view;
}

void BuildLeaderboardScreen(UiKit& kit, engine::GameObject& canvas, MainUi& ui) {
  const UiData& theme = kit.Theme();
  GamesScreens::SceneData& games = ui.games;
  const ScreenCard screen = ListScreen(kit, canvas, "LeaderboardPanel", theme.texts.leaderboardTitle,
                                       MainButtonNames::kLeaderboardClose, games.leaderboardPanel,
                                       ui.buttons.leaderboardClose);
  games.leaderboardStatus = screen.status;
  // The heads cover 200 to 260 below the card's top, and the first row starts at 270.
  engine::GameObject& heads = RowNode(kit, "LeaderboardHeads", *screen.card, kRowsTop - 30, 60);
  // Uses the same cell helper and column constants as the rows, with the same alignment, so that a
  // head stands over its column.
  const auto head = [&](const std::string& name, float x, float width, const std::string& text, HorizontalAlign align) {
    engine::UiText& cell = Cell(kit, name, heads, x, width, 60, theme.fonts.small, align);
    cell.SetText(text);
    cell.SetColor(theme.colors.textMuted);
  };
  head("LeaderboardRankHead", kRankX, kRankWidth, theme.texts.rank, HorizontalAlign::Right);
  head("LeaderboardPlayerHead", kPlayerX, kPlayerWidth, theme.texts.player, HorizontalAlign::Left);
  head("LeaderboardScoreHead", kScoreX, kScoreWidth, theme.texts.score, HorizontalAlign::Right);
  const float firstRow = kRowsTop + 40;
  for (size_t i = 0; i < kLeaderboardTopRows; ++i) {
    games.leaderboardRows.push_back(
        LeaderboardRow(kit, *screen.card, std::to_string(i), firstRow + static_cast<float>(i) * kLeaderboardRowHeight));
  }
  // With the first row at 270, ten rows of 86 put the gap at 1130. It is 60 high, so the player's
  // own row starts at 1190.
  const float gapTop = firstRow + kLeaderboardTopRows * kLeaderboardRowHeight;
  engine::GameObject& gap = RowNode(kit, "LeaderboardGap", *screen.card, gapTop, 60);
  // The dots sit in the rank column, where the skipped ranks would stand.
  Cell(kit, "LeaderboardGapMark", gap, kRankX, kRankWidth, 60, theme.fonts.body, HorizontalAlign::Right).SetText("...");
  games.ownRowGap = &gap;
  games.ownRow = LeaderboardRow(kit, *screen.card, "Own", gapTop + 60);
}

// Leaves the name empty and wires no button; the group, the name text and the three buttons are
// handed over through MainUi.
void BuildSignInDialog(UiKit& kit, engine::GameObject& canvas, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("SignInPanel", canvas, false);
  ui.signIn.panel = panel.GetComponent<engine::UiGroup>();
  kit.Dim(panel);
  const float width = theme.layout.panelWidth;
  engine::GameObject& card = kit.Card("SignInCard", panel, {{0.5f, 0.5f}, {0, 0}, {width, 1000}});
  kit.Title("SignInTitle", card, {{0.5f, 1}, {0, -60}, {width - 80, 140}, {0.5f, 1}}, theme.texts.signInTitle,
            theme.fonts.heading * 0.7f, theme.colors.accent);
  kit.Label("SignInAs", card, {{0.5f, 1}, {0, -230}, {width - 100, 70}, {0.5f, 1}}, theme.texts.signInAs,
            theme.fonts.small, theme.colors.textMuted);
  // The name sits in a field of its own, as a name to be entered would.
  kit.Box("SignInNameField", card, {{0.5f, 1}, {0, -310}, {theme.layout.button.x, 130}, {0.5f, 1}}, theme.colors.outline,
          theme.layout.corner / 2);
  // Lies on the field at the same place but 40 narrower, which keeps a long name 20 from either
  // end.
  ui.signIn.nameText = &kit.Label("SignInName", card, {{0.5f, 1}, {0, -310}, {theme.layout.button.x - 40, 130}, {0.5f, 1}},
                                  "", theme.fonts.heading * 0.6f, theme.colors.text);
  ui.buttons.signInAccept = &kit.Button(MainButtonNames::kSignInAccept, card, {{0.5f, 0}, {0, 400}, theme.layout.button},
                                        theme.texts.signIn, theme.colors.primary);
  // The two lower buttons together span the large one above, with 40 between them. For a large
  // button 600 wide each gets 280, and with centres 160 to either side they cover -300 to -20 and
  // 20 to 300.
  const engine::Vec2 small{(theme.layout.button.x - 40) / 2, theme.layout.smallButton.y};
  const float side = (small.x + 40) / 2;
  ui.buttons.signInNewName = &kit.Button(MainButtonNames::kSignInNewName, card, {{0.5f, 0}, {-side, 170}, small},
                                         theme.texts.newName, theme.colors.secondary);
  ui.buttons.signInCancel = &kit.Button(MainButtonNames::kSignInCancel, card, {{0.5f, 0}, {side, 170}, small},
                                        theme.texts.back, theme.colors.secondary);
  // These buttons are less than half as wide as the large one, so their labels take the body size.
  ShrinkLabel(*ui.buttons.signInNewName, theme.fonts.body);
  ShrinkLabel(*ui.buttons.signInCancel, theme.fonts.body);
}

}  // namespace

void BuildGamesButtons(UiKit& kit, engine::GameObject& title, MainUi& ui) {
  const UiData& theme = kit.Theme();
  // Counts from the right end: 0 is placed 345 right of the centre, 1 on it and 2 as far to the
  // left. The bar is therefore centred, and 2 * 345 + 310 = 1000 wide.
  const auto place = [&](int fromRight) {
    return UiPlace{{0.5f, 1}, {kBarStep * static_cast<float>(1 - fromRight), -theme.layout.safeTop - kBarCentreFromTop},
                   kBarButton};
  };
  ui.buttons.playService = &kit.Button(MainButtonNames::kPlayService, title, place(0), theme.texts.gamesSignIn,
                                       theme.colors.secondary);
  ui.buttons.leaderboard = &kit.Button(MainButtonNames::kLeaderboard, title, place(1), theme.texts.gamesLeaderboard,
                                       theme.colors.primary);
  ui.buttons.achievement = &kit.Button(MainButtonNames::kAchievement, title, place(2), theme.texts.gamesAchievements,
                                       theme.colors.primary);
  for (engine::UiButton* button : {ui.buttons.playService, ui.buttons.leaderboard, ui.buttons.achievement}) {
    ShrinkLabel(*button, theme.fonts.body);
  }
  // The face of the sign-in button is what the sign-in state tints.
  if (engine::Transform* face = ui.buttons.playService->Object().GetTransform().Find("Face")) {
    // The image pointer is set when the button has a child of this name; otherwise it stays as it
    // was.
    ui.screens.imgBtnPlayStore = face->Object().GetComponent<engine::UiImage>();
  }
  // The objects are stored, not the button components, so that the whole button can be switched on
  // or off with the sign-in state.
  ui.screens.btnLeaderboard = &ui.buttons.leaderboard->Object();
  ui.screens.btnAchievement = &ui.buttons.achievement->Object();
}

void BuildGamesUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui) {
  BuildSignInDialog(kit, canvas, ui);
  BuildAchievementsScreen(kit, canvas, art, ui);
  BuildLeaderboardScreen(kit, canvas, ui);
  const UiTexts& texts = kit.Theme().texts;
  // Filled by position, and the four fields are strings alike, so a changed order would still
  // compile and show the wrong message. It has to follow GamesScreens::Texts: loading, no
  // achievements, no scores, unreachable.
  ui.games.texts = {texts.loading, texts.noAchievements, texts.noScores, texts.leaderboardUnreachable};
}

}  // namespace game
