/*
 * Turns the games service's answers into plain rows for the screens, without touching any UI. Both
 * functions build new lists from their arguments, so their results can be compared and tested on
 * their own.
 */
#include "game/scenes/ui/games_screen_rows.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

#include "game/gameplay/game_service_ids.h"

namespace game {

// The unlocked check comes first, so an achievement without steps still fills its bar. A total of
// zero is caught before the division.
float AchievementRow::Progress() const {
  if (unlocked) return 1.0f;
  if (totalSteps <= 0) return 0.0f;
  return std::clamp(static_cast<float>(currentSteps) / static_cast<float>(totalSteps), 0.0f, 1.0f);
}

std::string AchievementRow::Steps() const {
  // A negative total becomes 0, which keeps the clamp's upper bound from falling below its lower
  // one. 30 steps of 25 read "25/25".
  const int64_t total = std::max<int64_t>(totalSteps, 0);
  return fmt::format("{}/{}", unlocked ? total : std::clamp<int64_t>(currentSteps, 0, total), total);
}

std::vector<AchievementRow> AchievementRows(const std::vector<platform::AchievementState>& states,
                                            const GameServiceIds& ids) {
  std::vector<AchievementRow> rows;
  for (const GameServiceIds::Entry& entry : GameServiceIds::Table()) {
    if (entry.kind == AchievementKind::Leaderboard) continue;
    const std::string& id = ids.*entry.value;
    const auto found = std::ranges::find(states, id, &platform::AchievementState::id);
    if (found == states.end()) continue;
    rows.push_back({id, entry.logName, found->currentSteps, found->totalSteps, found->unlocked});
  }
  return rows;
}

std::vector<LeaderboardScreenRow> LeaderboardRows(const platform::LeaderboardPage& page, const std::string& player) {
  std::vector<LeaderboardScreenRow> rows;
  bool ownShown = false;
  for (const platform::LeaderboardRow& row : page.top) {
    // An empty name matches no line, so a nameless player is never marked among the top scores.
    const bool own = !player.empty() && row.player == player;
    ownShown = ownShown || own;
    rows.push_back({row.rank, row.player, row.score, own, false});
  }
  // The gap is asked for when there are lines above to be apart from; with an empty top the
  // player's line simply comes first.
  if (page.own && !ownShown) rows.push_back({page.own->rank, player, page.own->score, true, !rows.empty()});
  return rows;
}

}  // namespace game
