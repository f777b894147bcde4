#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/scenes/ui/games_screen_rows.h"
#include "platform/games/games_client.h"

namespace engine {
class GameObject;
class UiGroup;
class UiImage;
class UiRect;
class UiText;
}  // namespace engine

namespace game {

// The achievements and leaderboard screens the games service opens: each a panel of drawn rows that
// is filled from the service when it opens. While it lives it is the games service's screens.
class GamesScreens : public engine::Component {
 public:
  struct AchievementRowView {
    engine::Ref<engine::GameObject> row;
    engine::Ref<engine::UiText> name;
    engine::Ref<engine::UiRect> barFill;
    engine::Ref<engine::UiText> steps;
    engine::Ref<engine::GameObject> unlockedMark;
  };
  struct LeaderboardRowView {
    engine::Ref<engine::GameObject> row;
    engine::Ref<engine::UiImage> highlight;
    engine::Ref<engine::UiText> rank;
    engine::Ref<engine::UiText> player;
    engine::Ref<engine::UiText> score;
  };
  struct Texts {
    std::string loading, noAchievements, noScores, unreachable;
  };
  struct SceneData {
    engine::Ref<engine::UiGroup> achievementsPanel;
    std::vector<AchievementRowView> achievementRows;
    engine::Ref<engine::UiText> achievementsStatus;
    float barWidth = 0;  // of a full bar
    engine::Ref<engine::UiGroup> leaderboardPanel;
    std::vector<LeaderboardRowView> leaderboardRows;  // the top's, in rank order
    LeaderboardRowView ownRow;                         // the player's, below the top
    engine::Ref<engine::GameObject> ownRowGap;         // the mark between the top and the player's line
    engine::Ref<engine::UiText> leaderboardStatus;
    Texts texts;
  };

  explicit GamesScreens(SceneData data) : _data(std::move(data)) {}

  void Awake() override;
  void OnDestroy() override;

  void OpenAchievements();
  void OpenLeaderboard();
  void CloseAll();

  // What the screens show now.
  const std::vector<AchievementRow>& ShownAchievements() const { return _achievements; }
  const std::vector<LeaderboardScreenRow>& ShownLeaderboard() const { return _leaderboard; }

 private:
  void ShowAchievements(std::vector<AchievementRow> rows);
  void ShowLeaderboard(const std::optional<platform::LeaderboardPage>& page);
  void ShowLeaderboardRow(const LeaderboardRowView& view, const LeaderboardScreenRow* row) const;

  SceneData _data;
  std::vector<AchievementRow> _achievements;
  std::vector<LeaderboardScreenRow> _leaderboard;
};

}  // namespace game
