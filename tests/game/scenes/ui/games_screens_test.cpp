/*
 * Checks the plain functions that turn game service answers into rows for the achievement and
 * leaderboard screens. No scene, network or client is involved: each case holds the input and the
 * expected rows, and a parameterized test compares the two. Rows are compared whole, so a change
 * to a row's fields or their order touches the tables below.
 */
#include "game/scenes/ui/games_screen_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gameplay/game_service_ids.h"
#include "support/test_name.h"

namespace game {
namespace {

// The states as the service tells them, and the rows expected from them.
struct AchievementRowsCase {
  std::string name;
  std::vector<platform::AchievementState> states;
  std::vector<AchievementRow> rows;
};

class AchievementRowsTest : public ::testing::TestWithParam<AchievementRowsCase> {};

TEST_P(AchievementRowsTest, FollowTheIdsTableAndLeaveOutUnknownIds) {
  EXPECT_EQ(AchievementRows(GetParam().states, GameServiceIds{}), GetParam().rows);
}

// A state holds id, steps done, total steps and the unlocked flag; the row adds the display title
// after the id. The third case delivers "out 3x" first, yet "goal 1x" must lead because the ids
// table sets the order.
INSTANTIATE_TEST_SUITE_P(
    Cases, AchievementRowsTest,
    ::testing::Values(
        AchievementRowsCase{"nothing told", {}, {}},
        AchievementRowsCase{"part way",
                            {{"achievement_goal_25x", 10, 25, false}},
                            {{"achievement_goal_25x", "Goal 25x", 10, 25, false}}},
        AchievementRowsCase{"table order, not arrival order",
                            {{"achievement_out_3x", 0, 3, false}, {"achievement_goal_1x", 1, 1, true}},
                            {{"achievement_goal_1x", "Goal 1x", 1, 1, true}, {"achievement_out_3x", "Out 3x", 0, 3, false}}},
        AchievementRowsCase{"unknown id left out", {{"no_such", 1, 2, false}}, {}}),
    test_support::CaseName());

struct ProgressCase {
  std::string name;
  AchievementRow row;
  float progress;
  std::string steps;
};

class AchievementProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(AchievementProgressTest, FillsTheBarAndCountsTheSteps) {
  EXPECT_FLOAT_EQ(GetParam().row.Progress(), GetParam().progress);
  EXPECT_EQ(GetParam().row.Steps(), GetParam().steps);
}

// Progress is steps over total, so 10 of 25 gives 0.4. An unlocked row counts as full even when
// told 0 of 3, 40 of 25 is held at 25, and a total of 0 gives 0 instead of a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, AchievementProgressTest,
    ::testing::Values(ProgressCase{"none yet", {"a", "A", 0, 25, false}, 0.0f, "0/25"},
                      ProgressCase{"part way", {"a", "A", 10, 25, false}, 0.4f, "10/25"},
                      ProgressCase{"unlocked", {"a", "A", 3, 3, true}, 1.0f, "3/3"},
                      ProgressCase{"unlocked without its steps", {"a", "A", 0, 3, true}, 1.0f, "3/3"},
                      ProgressCase{"more steps than the total", {"a", "A", 40, 25, false}, 1.0f, "25/25"},
                      ProgressCase{"no total", {"a", "A", 2, 0, false}, 0.0f, "0/0"}),
    test_support::CaseName());

struct LeaderboardRowsCase {
  std::string name;
  platform::LeaderboardPage page;
  std::vector<LeaderboardScreenRow> rows;
};

class LeaderboardRowsTest : public ::testing::TestWithParam<LeaderboardRowsCase> {};

// "Ana" is the signed-in player in every case; rows with her name are the ones to mark.
TEST_P(LeaderboardRowsTest, RankTheTopAndMarkThePlayer) {
  EXPECT_EQ(LeaderboardRows(GetParam().page, "Ana"), GetParam().rows);
}

// The last two flags of a row say that it is the player's and that it stands below the top. Ana at
// rank 2 is already in the top, so she gets no second row; at rank 14 she is added after it with
// both flags set.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaderboardRowsTest,
    ::testing::Values(
        LeaderboardRowsCase{"empty", {}, {}},
        LeaderboardRowsCase{"player among the top",
                            {{{1, "Ben", 30}, {2, "Ana", 12}}, {{2, "Ana", 12}}},
                            {{1, "Ben", 30, false, false}, {2, "Ana", 12, true, false}}},
        LeaderboardRowsCase{"player below the top",
                            {{{1, "Ben", 30}}, {{14, "Ana", 2}}},
                            {{1, "Ben", 30, false, false}, {14, "Ana", 2, true, true}}},
        LeaderboardRowsCase{"player without a score", {{{1, "Ben", 30}}, std::nullopt}, {{1, "Ben", 30, false, false}}}),
    test_support::CaseName());

}  // namespace
}  // namespace game
