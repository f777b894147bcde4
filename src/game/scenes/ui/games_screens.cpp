/*
 * Fills the achievements and leaderboard panels, and registers itself with the games service as
 * the one to open them. Opening either closes both, draws what is known at once, shows the panel
 * and then asks the service, whose answer redraws the rows through the same Show methods. The row
 * views are made beforehand and reused: a row of data is written into a view, and spare views are
 * switched off. Callbacks hold a Ref instead of a pointer, because an answer may come after the
 * component has gone.
 */
#include "game/scenes/ui/games_screens.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/game_service_ids.h"
#include "game/gameplay/game_service_script.h"

namespace game {
namespace {

// A reference whose object has gone is skipped, so a screen with parts missing still fills the
// rest.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* target = object.Get()) target->SetActive(active);
}

void SetText(const engine::Ref<engine::UiText>& text, std::string value) {
  if (engine::UiText* target = text.Get()) target->SetText(std::move(value));
}

}  // namespace

void GamesScreens::Awake() {
  engine::Ref<GamesScreens> self(this);
  GameServiceScript::SetScreens({[self] {
                                   if (GamesScreens* screens = self.Get()) screens->OpenAchievements();
                                 },
                                 [self] {
                                   if (GamesScreens* screens = self.Get()) screens->OpenLeaderboard();
                                 }});
  // Clears the views before anything opens. An empty page is passed, not a missing one, which
  // would show the unreachable text.
  ShowAchievements({});
  ShowLeaderboard(platform::LeaderboardPage{});
}

// Drops the callbacks, so the service no longer opens screens that have gone.
void GamesScreens::OnDestroy() { GameServiceScript::SetScreens({}); }

void GamesScreens::OpenAchievements() {
  CloseAll();
  platform::GamesClient& client = GameServiceScript::Client();
  // What the client already holds is drawn first, so the panel does not open empty while the
  // service is asked.
  ShowAchievements(AchievementRows(client.Achievements(), GameServiceIds::Current()));
  if (engine::UiGroup* group = _data.achievementsPanel.Get()) group->SetShown(true);
  // The service's own record, which other devices may have added to.
  engine::Ref<GamesScreens> self(this);
  client.LoadAchievements([self](bool loaded) {
    GamesScreens* screens = self.Get();
    if (!screens) return;
    // The rows are read again whether or not the load succeeded; the result changes just the log
    // line. Nothing here shows the panel, so an answer that arrives after closing does not open it
    // again.
    screens->ShowAchievements(AchievementRows(GameServiceScript::Client().Achievements(), GameServiceIds::Current()));
    // Scripted runs wait for it.
    engine::Log::Info(loaded ? fmt::format("Achievements shown: {}", screens->_achievements.size())
                             : "Achievements not reached");
  });
}

void GamesScreens::OpenLeaderboard() {
  CloseAll();
  // Emptied along with the views, so ShownLeaderboard does not report the previous scores while
  // new ones load.
  _leaderboard.clear();
  for (const LeaderboardRowView& view : _data.leaderboardRows) ShowLeaderboardRow(view, nullptr);
  ShowLeaderboardRow(_data.ownRow, nullptr);
  SetActive(_data.ownRowGap, false);
  SetText(_data.leaderboardStatus, _data.texts.loading);
  if (engine::UiGroup* group = _data.leaderboardPanel.Get()) group->SetShown(true);
  engine::Ref<GamesScreens> self(this);
  GameServiceScript::Client().LoadLeaderboard([self](std::optional<platform::LeaderboardPage> page) {
    GamesScreens* screens = self.Get();
    if (!screens) return;
    screens->ShowLeaderboard(page);
    engine::Log::Info(page ? fmt::format("Leaderboard shown: {} scores", page->top.size()) : "Leaderboard not reached");
  });
}

void GamesScreens::CloseAll() {
  if (engine::UiGroup* group = _data.achievementsPanel.Get()) group->SetShown(false);
  if (engine::UiGroup* group = _data.leaderboardPanel.Get()) group->SetShown(false);
}

void GamesScreens::ShowAchievements(std::vector<AchievementRow> rows) {
  _achievements = std::move(rows);
  // Goes through the views, not the rows: rows beyond the last view stay in the list but are not
  // drawn.
  for (size_t i = 0; i < _data.achievementRows.size(); ++i) {
    const AchievementRowView& view = _data.achievementRows[i];
    const bool used = i < _achievements.size();
    SetActive(view.row, used);
    if (!used) continue;
    const AchievementRow& row = _achievements[i];
    SetText(view.name, row.name);
    SetText(view.steps, row.Steps());
    if (engine::UiRect* fill = view.barFill.Get()) {
      // Only the width changes. With a bar of 260, 12 of 25 steps give 260 * 0.48 = 124.8.
      fill->SetSize({_data.barWidth * row.Progress(), fill->Size().y});
      fill->Object().SetActive(row.Progress() > 0);
    }
    SetActive(view.unlockedMark, row.unlocked);
  }
  SetText(_data.achievementsStatus, _achievements.empty() ? _data.texts.noAchievements : "");
}

// No page means the service was not reached, while a page without scores is a valid answer; the
// status line tells the two apart.
void GamesScreens::ShowLeaderboard(const std::optional<platform::LeaderboardPage>& page) {
  _leaderboard = page ? LeaderboardRows(*page, GameServiceScript::Client().UserName()) : std::vector<LeaderboardScreenRow>{};
  size_t top = 0;
  // Points into _leaderboard, which must not change before the own row is drawn below.
  const LeaderboardScreenRow* own = nullptr;
  for (const LeaderboardScreenRow& row : _leaderboard) {
    // A player among the top scores keeps their place there and is highlighted. The line after a
    // gap goes to the separate own row, and the gap mark is shown with it.
    if (row.afterGap) {
      own = &row;
    } else if (top < _data.leaderboardRows.size()) {
      ShowLeaderboardRow(_data.leaderboardRows[top++], &row);
    }
  }
  for (size_t i = top; i < _data.leaderboardRows.size(); ++i) ShowLeaderboardRow(_data.leaderboardRows[i], nullptr);
  ShowLeaderboardRow(_data.ownRow, own);
  SetActive(_data.ownRowGap, own != nullptr);
  SetText(_data.leaderboardStatus, !page ? _data.texts.unreachable : _leaderboard.empty() ? _data.texts.noScores : "");
}

// A null row hides the view and leaves its old texts, which are written over before it shows
// again.
void GamesScreens::ShowLeaderboardRow(const LeaderboardRowView& view, const LeaderboardScreenRow* row) const {
  SetActive(view.row, row != nullptr);
  if (!row) return;
  SetText(view.rank, fmt::format("{}.", row->rank));
  SetText(view.player, row->player);
  SetText(view.score, std::to_string(row->score));
  if (engine::UiImage* highlight = view.highlight.Get()) highlight->Object().SetActive(row->own);
}

}  // namespace game
