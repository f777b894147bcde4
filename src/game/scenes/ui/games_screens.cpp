#include "game/scenes/ui/games_screens.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/game_service_ids.h"
#include "game/gameplay/game_service_script.h"

namespace game {
namespace {

constexpr int kBarCells = 10;

void Show(engine::UiGroup* panel, bool shown) {
  if (!panel) return;
  panel->SetAlpha(shown ? 1.0f : 0.0f);
  panel->SetInteractable(shown);
  panel->SetBlocksRaycasts(shown);
}

std::string Bar(int64_t current, int64_t total) {
  const int64_t filled = total > 0 ? std::clamp<int64_t>(current * kBarCells / total, 0, kBarCells) : 0;
  std::string bar(kBarCells + 2, '-');
  bar.front() = '[';
  bar.back() = ']';
  std::fill_n(bar.begin() + 1, filled, '#');
  return bar;
}

}  // namespace

std::string GamesScreens::AchievementLines(const std::vector<platform::AchievementState>& states,
                                           const GameServiceIds& ids) {
  std::string lines;
  for (const GameServiceIds::Entry& entry : GameServiceIds::Table()) {
    if (entry.kind == AchievementKind::Leaderboard) continue;
    const std::string& id = ids.*entry.value;
    const auto found = std::ranges::find(states, id, &platform::AchievementState::id);
    if (found == states.end()) continue;
    const std::string progress = found->unlocked ? "UNLOCKED"
                                                 : fmt::format("{} {}/{}", Bar(found->currentSteps, found->totalSteps),
                                                               found->currentSteps, found->totalSteps);
    lines += fmt::format("{:<15} {}\n", entry.logName, progress);
  }
  return lines.empty() ? "No achievements yet" : lines;
}

std::string GamesScreens::LeaderboardLines(const std::optional<platform::LeaderboardPage>& page,
                                           const std::string& player) {
  if (!page) return "The leaderboard cannot be reached";
  if (page->top.empty()) return "No scores yet";
  std::string lines;
  for (const platform::LeaderboardRow& row : page->top) {
    lines += fmt::format("{:>3}. {:<24} {:>6}{}\n", row.rank, row.player, row.score, row.player == player ? "  <" : "");
  }
  const bool ownShown = std::ranges::any_of(page->top, [&](const platform::LeaderboardRow& row) { return row.player == player; });
  if (page->own && !ownShown) lines += fmt::format("...\n{:>3}. {:<24} {:>6}  <\n", page->own->rank, player, page->own->score);
  return lines;
}

void GamesScreens::Awake() {
  engine::Ref<GamesScreens> self(this);
  GameServiceScript::SetScreens({[self] {
                                   if (GamesScreens* screens = self.Get()) screens->OpenAchievements();
                                 },
                                 [self] {
                                   if (GamesScreens* screens = self.Get()) screens->OpenLeaderboard();
                                 }});
}

void GamesScreens::OnDestroy() { GameServiceScript::SetScreens({}); }

void GamesScreens::OpenAchievements() {
  CloseAll();
  platform::GamesClient& client = GameServiceScript::Client();
  if (engine::UiText* list = _data.achievementsList.Get()) {
    list->SetText(AchievementLines(client.Achievements(), GameServiceIds::Current()));
  }
  Show(_data.achievementsPanel.Get(), true);
  // The service's own record, which other devices may have added to.
  engine::Ref<GamesScreens> self(this);
  client.LoadAchievements([self](bool) {
    GamesScreens* screens = self.Get();
    if (!screens) return;
    if (engine::UiText* list = screens->_data.achievementsList.Get()) {
      list->SetText(AchievementLines(GameServiceScript::Client().Achievements(), GameServiceIds::Current()));
    }
  });
}

void GamesScreens::OpenLeaderboard() {
  CloseAll();
  if (engine::UiText* list = _data.leaderboardList.Get()) list->SetText("...");
  Show(_data.leaderboardPanel.Get(), true);
  engine::Ref<GamesScreens> self(this);
  GameServiceScript::Client().LoadLeaderboard([self](std::optional<platform::LeaderboardPage> page) {
    GamesScreens* screens = self.Get();
    if (!screens) return;
    if (engine::UiText* list = screens->_data.leaderboardList.Get()) {
      list->SetText(LeaderboardLines(page, GameServiceScript::Client().UserName()));
    }
    // Scripted runs wait for it.
    engine::Log::Info(page ? fmt::format("Leaderboard shown: {} scores", page->top.size()) : "Leaderboard not reached");
  });
}

void GamesScreens::CloseAll() {
  Show(_data.achievementsPanel.Get(), false);
  Show(_data.leaderboardPanel.Get(), false);
}

}  // namespace game
