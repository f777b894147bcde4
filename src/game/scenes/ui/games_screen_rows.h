#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/games/games_client.h"

namespace game {

class GameServiceIds;

// One line of the achievements screen: the achievement's name, how far it has come and whether it
// is unlocked.
struct AchievementRow {
  std::string id;
  std::string name;
  int64_t currentSteps = 0;
  int64_t totalSteps = 0;
  bool unlocked = false;

  // The share of the bar that is filled, 0..1; full once unlocked.
  float Progress() const;
  // "12/25", never more steps than the total; all of them once unlocked, however it was unlocked.
  std::string Steps() const;
  friend bool operator==(const AchievementRow&, const AchievementRow&) = default;
};

// One line of the leaderboard screen.
struct LeaderboardScreenRow {
  int64_t rank = 0;
  std::string player;
  int64_t score = 0;
  bool own = false;        // the signed-in player's line, highlighted
  bool afterGap = false;   // the player's own line, below the top and apart from it
  friend bool operator==(const LeaderboardScreenRow&, const LeaderboardScreenRow&) = default;
};

// The achievements the service told, in the ids' table order; ids the table does not know are left out.
std::vector<AchievementRow> AchievementRows(const std::vector<platform::AchievementState>& states,
                                            const GameServiceIds& ids);
// The top scores with their ranks, then the player's own line when it is not among them.
std::vector<LeaderboardScreenRow> LeaderboardRows(const platform::LeaderboardPage& page, const std::string& player);

}  // namespace game
