#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/games/games_client.h"

namespace engine {
class UiGroup;
class UiText;
}  // namespace engine

namespace game {

class GameServiceIds;

// The achievements and leaderboard screens the games service opens: each a panel with a list that
// is filled from the service when it opens. While it lives it is the games service's screens.
class GamesScreens : public engine::Component {
 public:
  struct SceneData {
    engine::Ref<engine::UiGroup> achievementsPanel;
    engine::Ref<engine::UiText> achievementsList;
    engine::Ref<engine::UiGroup> leaderboardPanel;
    engine::Ref<engine::UiText> leaderboardList;
  };

  // One line per achievement, in the ids' table order: name, a progress bar and the steps, or a
  // mark once unlocked.
  static std::string AchievementLines(const std::vector<platform::AchievementState>& states, const GameServiceIds& ids);
  // The top scores with their ranks, then the player's own rank when it is not among them.
  static std::string LeaderboardLines(const std::optional<platform::LeaderboardPage>& page, const std::string& player);

  explicit GamesScreens(SceneData data) : _data(std::move(data)) {}

  void Awake() override;
  void OnDestroy() override;

  void OpenAchievements();
  void OpenLeaderboard();
  void CloseAll();

 private:
  SceneData _data;
};

}  // namespace game
