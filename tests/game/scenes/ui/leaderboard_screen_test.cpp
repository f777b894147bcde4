/*
 * Runs the leaderboard screen end to end against a server process started for each test. The
 * scores are reported first, each through a short-lived client signed in as that player. Only then
 * does a game session start, sign in as Ana and open the screen by its button. When the game's
 * client has no request left in flight, the rows are read back as text and compared with the case.
 * The scores have to be on the server before the click, because the screen is filled from the
 * answer to that request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "game/gameplay/game_service_script.h"
#include "support/game_session.h"
#include "support/games_device.h"
#include "support/server_process.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace game {
namespace {

// Expected rows are written as the screen shows them, with a dot after the rank.
struct LeaderboardCase {
  std::string name;
  std::vector<std::pair<std::string, int32_t>> others;  // players and their scores, reported first
  std::optional<int32_t> ownScore;                      // Ana's, none before her first
  std::vector<std::string> topRows;                     // "rank player score" of each shown top row
  std::optional<std::string> highlighted;               // the top row drawn as hers
  std::optional<std::string> ownRowBelow;               // her line below the top, apart from it
};

void PrintTo(const LeaderboardCase& c, std::ostream* out) { *out << c.name; }

// Scores fall by one from `best`: Many(11, 50) gives P0 with 50 down to P10 with 40. That is one
// player more than the ten top rows hold, so Ana with 3 comes 12th.
std::vector<std::pair<std::string, int32_t>> Many(int count, int32_t best) {
  std::vector<std::pair<std::string, int32_t>> players;
  for (int i = 0; i < count; ++i) players.emplace_back(std::string("P").append(std::to_string(i)), best - i);
  return players;
}

// The leaderboard screen of the title menu, opened by its button, against a real server whose
// board the test fills first.
class LeaderboardScreenTest : public ::testing::TestWithParam<LeaderboardCase> {
 protected:
  // Each call signs in with a client of its own, which is gone when the call returns. The score
  // goes out only after the sign-in has been answered.
  void Report(const std::string& player, int32_t score) {
    platform::GamesClient device({.serverUrl = test_support::GamesServiceUrl(server), .timeout = std::chrono::seconds(5)});
    ASSERT_TRUE(test_support::SignInAndWait(device, player));
    bool answered = false;
    device.ReportScore(score, [&answered](bool) { answered = true; });
    PollUntil(device, answered);
  }

  // `answered` is a reference to the caller's flag, which the callback sets while the client is
  // polled. The limit of 10 seconds is longer than the client's own timeout of 5, so a request
  // that times out can still be answered before the wait gives up.
  static void PollUntil(platform::GamesClient& client, const bool& answered) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answered && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      client.Poll();
    }
    ASSERT_TRUE(answered);
  }

  // The rank text brings its own dot, so "1.", "Ben" and "31" join to "1. Ben 31". The suffix is a
  // row index or "Own".
  std::string Row(test_support::GameSession& game, const std::string& suffix) {
    return game.TextOf("LeaderboardRank" + suffix) + " " + game.TextOf("LeaderboardPlayer" + suffix) + " " +
           game.TextOf("LeaderboardScore" + suffix);
  }

  // Must stay above `server`, whose data folder and log lie inside it. Members are destroyed in
  // reverse order, so the server goes before its folder does.
  test_support::TempFolder folder{"leaderboard-screen"};
  // Every player reports from this one address, more often than the service lets one device.
  test_support::ServerProcess server{
      {"--data-dir", (folder.Path() / "data").string(), "--games-requests-per-second", "1000"}, folder.Path() / "server.log"};
};

TEST_P(LeaderboardScreenTest, RanksTheTopAndDrawsThePlayersOwnLine) {
  const LeaderboardCase& c = GetParam();
  for (const auto& [player, score] : c.others) Report(player, score);
  if (c.ownScore) Report("Ana", *c.ownScore);
  // The environment points the game's own client at this test's server.
  test_support::GameSession game({.environment = {{"PLUNKFIELD_GAMES_SERVER_URL", test_support::GamesServiceUrl(server)}}});
  ASSERT_TRUE(test_support::SignInAndWait(GameServiceScript::Client(), "Ana"));
  game.RunFrames(1);
  ASSERT_TRUE(game.Click("LeaderboardButton"));
  // The rows depend on the server's answer, so reading them any earlier could find the screen
  // still unfilled.
  ASSERT_TRUE(game.RunUntilAnswered([] { return !GameServiceScript::Client().HasRequestsInFlight(); }));
  ASSERT_TRUE(game.IsShown("LeaderboardPanel"));

  std::vector<std::string> shown;
  std::optional<std::string> highlighted;
  // Indices 0 to 9 cover the ten top rows. A row that cannot be found counts as not shown, which
  // is how a short board gives a short list.
  for (int i = 0; i < 10; ++i) {
    engine::GameObject* row = game.Runtime().Find("LeaderboardRow" + std::to_string(i));
    if (!row) continue;
    shown.push_back(Row(game, std::to_string(i)));
    if (row->GetTransform().Find("Highlight")->Object().ActiveSelf()) highlighted = shown.back();
  }
  EXPECT_EQ(shown, c.topRows);
  EXPECT_EQ(highlighted, c.highlighted);
  const bool ownRowShown = game.Runtime().Find("LeaderboardRowOwn") != nullptr;
  EXPECT_EQ(ownRowShown, c.ownRowBelow.has_value());
  EXPECT_EQ(game.Runtime().Find("LeaderboardGap") != nullptr, c.ownRowBelow.has_value());
  // EXPECT_EQ lets the test go on after a mismatch, so both sides are tested again before the
  // optional is read.
  if (ownRowShown && c.ownRowBelow) {
    EXPECT_EQ(Row(game, "Own"), *c.ownRowBelow);
  }
  EXPECT_EQ(game.TextOf("LeaderboardPanelStatus"), c.topRows.empty() ? "No scores yet" : "");
}

// Ana's 14 falls between 18 and 9 and is highlighted in place as third. Her line and the gap
// appear only when she is outside the top ten.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaderboardScreenTest,
    ::testing::Values(
        LeaderboardCase{"no scores yet", {}, std::nullopt, {}, std::nullopt, std::nullopt},
        LeaderboardCase{"player among the top",
                        {{"Ben", 31}, {"Cy", 18}, {"Dee", 9}},
                        14,
                        {"1. Ben 31", "2. Cy 18", "3. Ana 14", "4. Dee 9"},
                        "3. Ana 14",
                        std::nullopt},
        LeaderboardCase{"player below the top",
                        Many(11, 50),
                        3,
                        {"1. P0 50", "2. P1 49", "3. P2 48", "4. P3 47", "5. P4 46", "6. P5 45", "7. P6 44", "8. P7 43",
                         "9. P8 42", "10. P9 41"},
                        std::nullopt,
                        "12. Ana 3"},
        LeaderboardCase{"player without a score",
                        {{"Ben", 31}, {"Cy", 18}},
                        std::nullopt,
                        {"1. Ben 31", "2. Cy 18"},
                        std::nullopt,
                        std::nullopt}),
    test_support::CaseName());

}  // namespace
}  // namespace game
