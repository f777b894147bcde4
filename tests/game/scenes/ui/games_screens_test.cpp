#include "game/scenes/ui/games_screens.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/gameplay/game_service_ids.h"
#include "support/test_name.h"

namespace game {
namespace {

struct AchievementLinesCase {
  std::string name;
  std::vector<platform::AchievementState> states;
  std::string lines;
};

class AchievementLinesTest : public ::testing::TestWithParam<AchievementLinesCase> {};

TEST_P(AchievementLinesTest, ShowNamesBarsAndUnlocksInTheTablesOrder) {
  EXPECT_EQ(GamesScreens::AchievementLines(GetParam().states, GameServiceIds{}), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AchievementLinesTest,
    ::testing::Values(
        AchievementLinesCase{"nothing told", {}, "No achievements yet"},
        AchievementLinesCase{"part way", {{"achievement_goal_25x", 10, 25, false}}, "Goal 25x        [####------] 10/25\n"},
        AchievementLinesCase{"unlocked", {{"achievement_out_1x", 1, 1, true}}, "Out 1x          UNLOCKED\n"},
        AchievementLinesCase{"table order, not arrival order",
                             {{"achievement_out_3x", 0, 3, false}, {"achievement_goal_1x", 0, 1, false}},
                             "Goal 1x         [----------] 0/1\nOut 3x          [----------] 0/3\n"},
        AchievementLinesCase{"unknown id left out", {{"no_such", 1, 2, false}}, "No achievements yet"}),
    test_support::CaseName());

struct LeaderboardLinesCase {
  std::string name;
  std::optional<platform::LeaderboardPage> page;
  std::string lines;
};

class LeaderboardLinesTest : public ::testing::TestWithParam<LeaderboardLinesCase> {};

TEST_P(LeaderboardLinesTest, ShowRanksAndMarkThePlayer) {
  EXPECT_EQ(GamesScreens::LeaderboardLines(GetParam().page, "Ana"), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeaderboardLinesTest,
    ::testing::Values(
        LeaderboardLinesCase{"unreachable", std::nullopt, "The leaderboard cannot be reached"},
        LeaderboardLinesCase{"empty", platform::LeaderboardPage{}, "No scores yet"},
        LeaderboardLinesCase{"player among the top",
                             platform::LeaderboardPage{{{1, "Ben", 30}, {2, "Ana", 12}}, {{2, "Ana", 12}}},
                             "  1. Ben                          30\n  2. Ana                          12  <\n"},
        LeaderboardLinesCase{"player below the top", platform::LeaderboardPage{{{1, "Ben", 30}}, {{14, "Ana", 2}}},
                             "  1. Ben                          30\n...\n 14. Ana                           2  <\n"}),
    test_support::CaseName());

}  // namespace
}  // namespace game
