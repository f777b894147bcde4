// The games module of the real plunkfield-server: what it keeps, what it refuses, and that an
// answered write survives a SIGKILL.

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "support/server_process.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace games_test {
namespace {

using nlohmann::json;

// A server process on a given data folder, with one client connected to its port. Two objects
// built one after the other on the same folder act as a restart.
class GamesServer {
 public:
  // The extra arguments go behind the data folder. The log is written next to that folder, not
  // into it, so the server finds nothing there that it did not write itself.
  explicit GamesServer(const std::filesystem::path& data, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"--data-dir", data.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    _process = std::make_unique<test_support::ServerProcess>(arguments, data.parent_path() / "server.log");
    // Has to follow the start of the process, which is where the port comes from.
    _client = std::make_unique<httplib::Client>("127.0.0.1", _process->Port());
  }

  // The status and the body of the answer.
  std::pair<int, json> Post(const std::string& path, const std::string& body) {
    const httplib::Result result = _client->Post(path, body, "application/json");
    // Status 0 stands for no answer at all; it equals no HTTP status, so a comparison with an
    // expected one fails.
    if (!result) return {0, nullptr};
    // With exceptions switched off, a body that is not JSON gives a discarded value instead of
    // throwing, and the caller can still check the status.
    return {result->status, json::parse(result->body, nullptr, false)};
  }
  std::pair<int, json> Post(const std::string& path, const json& body) { return Post(path, body.dump()); }

  // For calls that should succeed. EXPECT records a failure and goes on, so the answer is returned
  // whatever the status was.
  json Ok(const std::string& path, const json& body) {
    auto [status, answer] = Post(path, body);
    EXPECT_EQ(status, 200) << path << " " << body.dump() << " -> " << answer.dump();
    return answer;
  }

  test_support::ServerProcess& Process() { return *_process; }

 private:
  // Declared before the client, so it is destroyed after it: the connection is closed before the
  // server is stopped.
  std::unique_ptr<test_support::ServerProcess> _process;
  std::unique_ptr<httplib::Client> _client;
};

// Looks up one achievement by id in the answer to /v1/games/achievements; a null value means it is
// not listed.
json ProgressOf(const json& achievements, const std::string& id) {
  for (const json& item : achievements["achievements"]) {
    if (item["id"] == id) return item;
  }
  return nullptr;
}

class GamesApiTest : public ::testing::Test {
 protected:
  // Must stay ahead of data, whose initialiser calls folder.Path().
  test_support::TempFolder folder{"games-api"};
  std::filesystem::path data = folder.Path() / "data";
};

TEST_F(GamesApiTest, StepsAddUpToTheTotalOfTheCountInTheName) {
  GamesServer server(data);
  server.Ok("/v1/games/sign-in", {{"player", "Ana"}});
  const json first = server.Ok("/v1/games/achievements/steps",
                               {{"player", "Ana"}, {"achievement", "achievement_goal_25x"}, {"steps", 20}});
  EXPECT_EQ(first["current"], 20);
  EXPECT_EQ(first["total"], 25);
  // 20 + 20 would be 40, but the count stops at the total of 25 taken from "25x" in the name.
  const json capped = server.Ok("/v1/games/achievements/steps",
                                {{"player", "Ana"}, {"achievement", "achievement_goal_25x"}, {"steps", 20}});
  EXPECT_EQ(capped["current"], 25);
  const json progress = server.Ok("/v1/games/achievements", {{"player", "Ana"}});
  EXPECT_EQ(ProgressOf(progress, "achievement_goal_25x")["current"], 25);
  // Never touched by this player, yet listed with its total of 250 and a count of 0.
  EXPECT_EQ(ProgressOf(progress, "achievement_out_250x")["total"], 250);
  EXPECT_EQ(ProgressOf(progress, "achievement_out_250x")["current"], 0);
}

TEST_F(GamesApiTest, LeaderboardKeepsEachBestScoreAndRanksThePlayer) {
  GamesServer server(data);
  for (const auto& [player, score] : std::vector<std::pair<std::string, int>>{{"Ana", 12}, {"Ben", 30}, {"Cy", 7}}) {
    server.Ok("/v1/games/sign-in", {{"player", player}});
    server.Ok("/v1/games/leaderboard/score", {{"player", player}, {"score", score}});
  }
  // Lower than Ben's 30, so it is accepted with a 200 but does not replace his best.
  EXPECT_EQ(server.Ok("/v1/games/leaderboard/score", {{"player", "Ben"}, {"score", 3}})["best"], false);
  // Lifts Cy from 7 to 40. The board is then Cy 40, Ben 30, Ana 12, which puts Ana at rank 3.
  EXPECT_EQ(server.Ok("/v1/games/leaderboard/score", {{"player", "Cy"}, {"score", 40}})["best"], true);
  const json board = server.Ok("/v1/games/leaderboard", {{"player", "Ana"}});
  ASSERT_EQ(board["top"].size(), 3u);
  EXPECT_EQ(board["top"][0]["player"], "Cy");
  EXPECT_EQ(board["top"][0]["score"], 40);
  EXPECT_EQ(board["top"][1]["player"], "Ben");
  EXPECT_EQ(board["own"]["rank"], 3);
  EXPECT_EQ(board["own"]["score"], 12);
}

TEST_F(GamesApiTest, WhatWasAnsweredSurvivesAKill) {
  {
    // Lives in its own block, so this process is gone before the next one opens the same data
    // folder.
    GamesServer server(data);
    server.Ok("/v1/games/sign-in", {{"player", "Ana"}});
    server.Ok("/v1/games/achievements/steps", {{"player", "Ana"}, {"achievement", "achievement_out_3x"}, {"steps", 2}});
    server.Ok("/v1/games/achievements/unlock", {{"player", "Ana"}, {"achievement", "achievement_goal_hattrick"}});
    server.Ok("/v1/games/leaderboard/score", {{"player", "Ana"}, {"score", 9}});
    // SIGKILL cannot be caught, so the server gets no chance to save on exit: what the second
    // process finds must have been written by the time each request was answered.
    server.Process().Stop(SIGKILL);
  }
  GamesServer again(data);
  // Ana does not sign in again here, so this also shows that the player herself was kept.
  const json progress = again.Ok("/v1/games/achievements", {{"player", "Ana"}});
  EXPECT_EQ(ProgressOf(progress, "achievement_out_3x")["current"], 2);
  EXPECT_EQ(ProgressOf(progress, "achievement_goal_hattrick")["unlocked"], true);
  EXPECT_EQ(again.Ok("/v1/games/leaderboard", {{"player", "Ana"}})["own"]["score"], 9);
}

TEST_F(GamesApiTest, ADeviceOverItsRateIsToldToWait) {
  GamesServer server(data, {"--games-requests-per-second", "1"});
  int refused = 0;
  // Ten sign-ins straight after each other: a burst of three passes and seven are refused. The
  // check asks for six, which leaves room for one request being earned back during the loop.
  for (int i = 0; i < 10; ++i) {
    if (server.Post("/v1/games/sign-in", json{{"player", "Ana"}}).first == 429) ++refused;
  }
  // A burst holds three seconds' worth.
  EXPECT_GE(refused, 6);
}

struct BadRequestCase {
  std::string name;
  std::string path;
  std::string body;
  int status;
};

class GamesBadRequestTest : public ::testing::TestWithParam<BadRequestCase> {};

// Makes its own folder, as this parameterised class does not derive from GamesApiTest; each case
// gets a fresh one.
TEST_P(GamesBadRequestTest, IsRefusedAndChangesNothing) {
  test_support::TempFolder folder{"games-bad"};
  GamesServer server(folder.Path() / "data");
  // Ana must exist first, or the cases that name her would be refused for an unknown player and
  // not for the fault they are about.
  server.Ok("/v1/games/sign-in", {{"player", "Ana"}});
  const auto [status, answer] = server.Post(GetParam().path, GetParam().body);
  EXPECT_EQ(status, GetParam().status) << answer.dump();
  // Reads everything back after the refusal. Ana is new, so any count above 0 or any unlocked
  // entry can have come from the refused request alone.
  const json progress = server.Ok("/v1/games/achievements", {{"player", "Ana"}});
  for (const json& item : progress["achievements"]) {
    EXPECT_EQ(item["current"], 0) << item.dump();
    EXPECT_EQ(item["unlocked"], false) << item.dump();
  }
}

// The oversized case is a valid step request apart from its 2000 bytes of padding, so if the size
// were not checked, it would add a step and the read-back would show it. The score and name cases
// touch no achievement, so for them the status is the check that counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, GamesBadRequestTest,
    ::testing::Values(
        BadRequestCase{"not json", "/v1/games/achievements/steps", "{steps", 400},
        BadRequestCase{"unknown achievement", "/v1/games/achievements/steps",
                       R"({"player":"Ana","achievement":"no_such","steps":1})", 400},
        BadRequestCase{"player never signed in", "/v1/games/achievements/steps",
                       R"({"player":"Zed","achievement":"achievement_out_1x","steps":1})", 400},
        BadRequestCase{"zero steps", "/v1/games/achievements/steps",
                       R"({"player":"Ana","achievement":"achievement_out_1x","steps":0})", 400},
        BadRequestCase{"steps as text", "/v1/games/achievements/steps",
                       R"({"player":"Ana","achievement":"achievement_out_1x","steps":"1"})", 400},
        BadRequestCase{"unlock of unknown", "/v1/games/achievements/unlock", R"({"player":"Ana","achievement":""})",
                       400},
        BadRequestCase{"negative score", "/v1/games/leaderboard/score", R"({"player":"Ana","score":-1})", 400},
        BadRequestCase{"name with a slash", "/v1/games/sign-in", R"({"player":"a/b"})", 400},
        BadRequestCase{"name too long", "/v1/games/sign-in", R"({"player":"abcdefghijklmnopqrstuvwxyz"})", 400},
        BadRequestCase{"oversized body", "/v1/games/achievements/steps",
                       R"({"player":"Ana","achievement":"achievement_out_1x","steps":1,"pad":")" +
                           std::string(2000, 'x') + "\"}",
                       413}),
    test_support::CaseName());

}  // namespace
}  // namespace games_test
