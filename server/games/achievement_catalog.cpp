#include "server/games/achievement_catalog.h"

#include <algorithm>

namespace server {

const AchievementCatalog& AchievementCatalog::Default() {
  static const AchievementCatalog catalog({
      {"achievement_goal_1x", 1},         {"achievement_goal_25x", 25},       {"achievement_goal_50x", 50},
      {"achievement_goal_100_times", 100}, {"achievement_goal_250x", 250},     {"achievement_hand_ball_1x", 1},
      {"achievement_hand_ball_10x", 10},  {"achievement_hand_ball_25x", 25},  {"achievement_hand_ball_100x", 100},
      {"achievement_hand_ball_250x", 250}, {"achievement_out_1x", 1},          {"achievement_out_3x", 3},
      {"achievement_out_10x", 10},        {"achievement_out_25x", 25},        {"achievement_out_50x", 50},
      {"achievement_out_100x", 100},      {"achievement_out_250x", 250},      {"achievement_goal_hattrick", 3},
  });
  return catalog;
}

AchievementCatalog::AchievementCatalog(std::vector<AchievementDefinition> definitions)
    : _definitions(std::move(definitions)) {}

std::optional<int64_t> AchievementCatalog::TotalSteps(std::string_view id) const {
  const auto found = std::ranges::find(_definitions, id, &AchievementDefinition::id);
  if (found == _definitions.end()) return std::nullopt;
  return found->totalSteps;
}

}  // namespace server
