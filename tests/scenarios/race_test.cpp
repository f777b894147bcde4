#include <gtest/gtest.h>

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "game/shared/player_avatar.h"
#include "scenarios/program_run.h"
#include "scenarios/race_log.h"
#include "scenarios/racing_game.h"
#include "support/server_process.h"

namespace {

using scenarios::JoinTheRoom;
using scenarios::kCreatedPrefix;
using scenarios::PositionAt;
using scenarios::ProgramResult;
using scenarios::RaceLog;
using scenarios::RacingGame;
using scenarios::ToLobby;
using scenarios::UntilPlay;
using test_support::ServerProcess;

constexpr double kInterpolationDelayMs = 100;  // the view state buffer's delay
constexpr float kShownPositionTolerance = 0.3f;
constexpr int kPlaySeconds = 60;
// The autopilot steers each ball through `seconds` of play; then a picture of the race.
std::string PlayFor(int seconds) { return fmt::format("wait {}s\nshot race.png\nquit\n", seconds); }

// The share of `shown` samples within the tolerance of where `owner` was one interpolation delay
// before, and their count.
struct ShownError {
  size_t compared = 0;
  size_t within = 0;
  float p95 = 0;
};

ShownError CompareShown(const std::vector<RaceLog::BallSample>& owner, const std::vector<RaceLog::BallSample>& shown) {
  std::vector<float> errors;
  for (const RaceLog::BallSample& sample : shown) {
    const auto truth = PositionAt(owner, sample.timeMs - kInterpolationDelayMs);
    if (truth) errors.push_back(std::hypot(sample.x - truth->x, sample.y - truth->y));
  }
  ShownError result;
  result.compared = errors.size();
  result.within = static_cast<size_t>(
      std::count_if(errors.begin(), errors.end(), [](float e) { return e <= kShownPositionTolerance; }));
  if (!errors.empty()) {
    std::sort(errors.begin(), errors.end());
    result.p95 = errors[std::min(errors.size() - 1, errors.size() * 95 / 100)];
  }
  return result;
}

// Row by row, how many layouts both games applied agree, in order. The later of the two to stop
// may have applied one layout more to a row; a row further apart than that is counted as uneven.
struct LayoutAgreement {
  size_t compared = 0;
  size_t equal = 0;
  size_t unevenRows = 0;
};

LayoutAgreement CompareLayouts(const std::map<std::string, std::vector<std::string>>& master,
                               const std::map<std::string, std::vector<std::string>>& other) {
  LayoutAgreement agreement;
  for (const auto& [row, hashes] : master) {
    const auto found = other.find(row);
    const std::vector<std::string> none;
    const std::vector<std::string>& theirs = found == other.end() ? none : found->second;
    const size_t count = std::min(hashes.size(), theirs.size());
    if (std::max(hashes.size(), theirs.size()) > count + 1) ++agreement.unevenRows;
    agreement.compared += count;
    for (size_t i = 0; i < count; ++i) agreement.equal += hashes[i] == theirs[i] ? 1 : 0;
  }
  return agreement;
}

// Whether the score that `viewer` showed last for a ball is one its owner had within one
// interpolation delay of the viewer's last trace; and whether the viewer saw the owner's scores in
// order, every one the owner had counted by then.
struct ShownScore {
  int32_t ownerFinal = 0;
  int32_t shownLast = 0;
  bool lastWithinDelay = false;
  bool inOrder = false;
};

ShownScore CompareScores(const std::vector<RaceLog::ScoreSample>& owner, const std::vector<RaceLog::ScoreSample>& shown,
                         double viewerEndMs) {
  ShownScore result;
  if (!owner.empty()) result.ownerFinal = owner.back().score;
  if (!shown.empty()) result.shownLast = shown.back().score;
  const double settled = viewerEndMs - kInterpolationDelayMs;
  std::vector<int32_t> allowed{0};  // the owner's score at `settled`, then each change after it until the end
  std::vector<int32_t> counted;     // the owner's scores by `settled`
  for (const RaceLog::ScoreSample& sample : owner) {
    if (sample.timeMs <= settled) {
      allowed.front() = sample.score;
      counted.push_back(sample.score);
    } else if (sample.timeMs <= viewerEndMs) {
      allowed.push_back(sample.score);
    }
  }
  result.lastWithinDelay = std::find(allowed.begin(), allowed.end(), result.shownLast) != allowed.end();
  std::vector<int32_t> seen;
  for (const RaceLog::ScoreSample& sample : shown) seen.push_back(sample.score);
  std::vector<int32_t> owned;
  for (const RaceLog::ScoreSample& sample : owner) owned.push_back(sample.score);
  result.inOrder = seen.size() >= counted.size() && seen.size() <= owned.size() &&
                   std::equal(seen.begin(), seen.end(), owned.begin());
  return result;
}

void ExpectCountdown(const RaceLog& log, const char* who) {
  const std::vector<int32_t> shown = log.NumbersAfter("Countdown shows ");
  EXPECT_EQ(shown, (std::vector<int32_t>{3, 2, 1})) << who;
}

// Two games race through a real server while a third one watches the lobby. With
// PLUNKFIELD_RACE_SHOTS naming a folder, the master's picture of the race is kept there as race.png
// (scripts/screenshots does so for the README).
TEST(RaceScenario, TwoGamesCountDownTogetherAndRaceOnTheSameRows) {
  ServerProcess server;
  const std::string masterSkin = "Green_Ball";
  const std::string joinerSkin = "Purple_Ball";
  RacingGame master("race-master", server, ToLobby() + "click CreateRoomButton\n" + UntilPlay() + PlayFor(kPlaySeconds),
                    RacingGame::Keys::Autopilot, *game::AvatarVariationFromName(masterSkin));
  ASSERT_TRUE(RaceLog::WaitFor(master.DataDir(), kCreatedPrefix, std::chrono::seconds(20)));
  RacingGame joiner("race-joiner", server,
                    ToLobby() + JoinTheRoom() + UntilPlay() + PlayFor(kPlaySeconds),
                    RacingGame::Keys::Autopilot, *game::AvatarVariationFromName(joinerSkin));
  RacingGame watcher("race-watcher", server, ToLobby() + "wait 12s\nquit\n");

  for (RacingGame* game : {&master, &joiner, &watcher}) {
    const ProgramResult result = game->Finish();
    EXPECT_EQ(result.exitCode, 0) << result.output;
  }
  if (const char* folder = std::getenv("PLUNKFIELD_RACE_SHOTS")) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(master.ShotsDir() / "race.png", std::filesystem::path(folder) / "race.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  const RaceLog masterLog = master.Log();
  const RaceLog joinerLog = joiner.Log();
  const RaceLog watcherLog = watcher.Log();

  for (const RaceLog* log : {&masterLog, &joinerLog, &watcherLog}) EXPECT_TRUE(log->Contains("Connected"));
  const std::vector<std::string> created = masterLog.StartingWith(kCreatedPrefix);
  ASSERT_EQ(created.size(), 1u);
  const std::string roomName = created[0].substr(std::string_view(kCreatedPrefix).size());
  EXPECT_TRUE(std::regex_match(roomName, std::regex("Player's RoomPlayer[0-9a-f-]{36}"))) << roomName;

  const std::string listed = roomName + " : RoomName: Player's Room, PlayerName: Player, (1/2)";
  EXPECT_TRUE(joinerLog.Contains(listed)) << "the joiner found the room in its list";
  EXPECT_TRUE(joinerLog.Contains("JoinedRoom - RoomName: Player's Room, Creator: Player"));
  const std::vector<std::string> watched = watcherLog.StartingWith(roomName + " : ");
  ASSERT_FALSE(watched.empty()) << "the watcher saw the room";
  EXPECT_EQ(watched.front(), listed);
  EXPECT_GE(watched.size(), 2u) << "and was told when it closed";

  EXPECT_EQ(masterLog.OwnBallViews().size(), 1u);
  EXPECT_EQ(joinerLog.OwnBallViews().size(), 1u);
  for (const RaceLog* log : {&masterLog, &joinerLog}) {
    EXPECT_EQ(log->StartingWith("Ball view ").size(), 2u) << "both balls under \"Players\" on both";
  }

  ExpectCountdown(masterLog, "master");
  ExpectCountdown(joinerLog, "joiner");
  EXPECT_EQ(joinerLog.NumbersAfter("Room property 'TL' set to "), (std::vector<int32_t>{3, 3, 2, 1}));

  const auto masterRows = masterLog.RowLayouts();
  const LayoutAgreement rows = CompareLayouts(masterRows, joinerLog.RowLayouts());
  std::printf("Row layouts: %zu of %zu agree across %zu rows\n", rows.equal, rows.compared, masterRows.size());
  EXPECT_GE(rows.compared, 30u) << "rows recycled during the race";
  EXPECT_EQ(rows.equal, rows.compared);
  EXPECT_EQ(rows.unevenRows, 0u);

  ASSERT_FALSE(masterLog.OwnBallViews().empty());
  ASSERT_FALSE(joinerLog.OwnBallViews().empty());
  const struct {
    const char* name;
    const RaceLog& ownerLog;
    const RaceLog& viewerLog;
    int32_t view;
    const std::string& skin;
  } balls[] = {{"master's ball on the joiner", masterLog, joinerLog, masterLog.OwnBallViews().front(), masterSkin},
               {"joiner's ball on the master", joinerLog, masterLog, joinerLog.OwnBallViews().front(), joinerSkin}};
  int32_t goals = 0;
  for (const auto& ball : balls) {
    EXPECT_EQ(ball.ownerLog.SkinOf(ball.view), ball.skin) << ball.name << ": its owner sees the skin it chose";
    EXPECT_EQ(ball.viewerLog.SkinOf(ball.view), ball.skin) << ball.name << ": the other sees it in that skin too";
    const ShownScore score = CompareScores(ball.ownerLog.ScoreTrack(ball.view, true),
                                           ball.viewerLog.ScoreTrack(ball.view, false), ball.viewerLog.LastTraceMs());
    std::printf("%s: owner's score %d, shown %d at the end\n", ball.name, score.ownerFinal, score.shownLast);
    EXPECT_TRUE(score.lastWithinDelay) << ball.name << ": shows " << score.shownLast << ", owner ended on "
                                       << score.ownerFinal;
    EXPECT_TRUE(score.inOrder) << ball.name << ": every score the owner counted, in order";
    goals += score.ownerFinal;
  }
  // The autopilot steers for the gaps, not the goals: a race may end without one, and then only
  // the unit tests see a score travel.
  std::printf("Goals in the race: %d\n", goals);
  for (const auto& ball : balls) {
    const ShownError error = CompareShown(ball.ownerLog.BallTrack(ball.view, true), ball.viewerLog.BallTrack(ball.view, false));
    std::printf("%s: %zu of %zu shown positions within %.1f units, 95th percentile %.3f\n", ball.name, error.within,
                error.compared, kShownPositionTolerance, error.p95);
    EXPECT_GE(error.compared, static_cast<size_t>((kPlaySeconds - 10) * 60)) << ball.name << ": most of a minute of play";
    EXPECT_LE(error.p95, kShownPositionTolerance) << ball.name;
  }
}

// The server dies mid-race: both games play on, say "Disconnected" at once, and once the server is
// back where it was, a new game after the restart finds the lobby again and can make a room.
TEST(RaceServerLossScenario, AServerGoneMidRaceLeavesBothGamesRunningAndTheLobbyComesBack) {
  auto server = std::make_unique<ServerProcess>(std::vector<std::string>{"--test-clock", "--relay-workers", "1"});
  const test_support::ServerPorts ports{server->Port(), server->RelayPort()};
  // Played on alone after the loss: the ball, never steered, rides its land up to the top of the
  // shaft soon; the restart then leads back to the lobby.
  const std::string afterTheServer =
      "expect-within 1200 Disconnected\n"
      "expect-within 3600 Game over\nwait 60\nclick RestartButton\nexpect-within 900 Scene 'Main' loaded\nwait 30\n" +
      ToLobby();
  RacingGame master("gone-master", *server,
                    ToLobby() + "click CreateRoomButton\n" + UntilPlay() + afterTheServer +
                        "click CreateRoomButton\nwait 60\nquit\n",
                    RacingGame::Keys::Untouched);
  ASSERT_TRUE(RaceLog::WaitFor(master.DataDir(), kCreatedPrefix, std::chrono::seconds(20)));
  RacingGame joiner("gone-joiner", *server,
                    ToLobby() + JoinTheRoom() + UntilPlay() + afterTheServer +
                        "wait 60\nquit\n",
                    RacingGame::Keys::Untouched);
  ASSERT_TRUE(RaceLog::WaitFor(joiner.DataDir(), "Countdown shows 1", std::chrono::seconds(30)));
  std::this_thread::sleep_for(std::chrono::seconds(3));

  const auto killedAt = std::chrono::system_clock::now();
  server->Stop(SIGKILL);
  for (const RacingGame* game : {&master, &joiner}) {
    ASSERT_TRUE(RaceLog::WaitFor(game->DataDir(), "Disconnected", std::chrono::seconds(5)));
    const auto shownAt = RaceLog::FirstTimeOf(game->DataDir(), "Disconnected");
    ASSERT_TRUE(shownAt.has_value());
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(*shownAt - killedAt);
    std::printf("Disconnected %lld ms after the server was killed\n", static_cast<long long>(delay.count()));
    EXPECT_LE(delay, std::chrono::seconds(2)) << "a lost server shows at once";
  }
  server = std::make_unique<ServerProcess>(std::vector<std::string>{"--test-clock", "--relay-workers", "1"},
                                           std::filesystem::path{}, ports);

  for (RacingGame* game : {&master, &joiner}) {
    const ProgramResult result = game->Finish();
    EXPECT_EQ(result.exitCode, 0) << "the game ran its whole script: " << result.output;
  }
  const RaceLog masterLog = master.Log();
  const RaceLog joinerLog = joiner.Log();
  for (const RaceLog* log : {&masterLog, &joinerLog}) {
    // The way back into the room reaches the restarted server, which knows no such room; the
    // lobby after the restart connects once more.
    EXPECT_TRUE(log->Contains("Rejoin failed: the room did not take this player back (no room of that name)"));
    EXPECT_EQ(std::count(log->Lines().begin(), log->Lines().end(), "Connected"), 3) << "connected again after it";
  }
  EXPECT_EQ(masterLog.StartingWith(kCreatedPrefix).size(), 2u) << "a new room on the server that came back";
}

// The master's player ends its game and restarts, leaving the room for good: the other player becomes
// the master client and lays out the rows that come up from then on itself.
TEST(RaceMasterHandOverScenario, TheMasterLeavingHandsItsRoleAndTheRowsToTheOtherPlayer) {
  ServerProcess server;
  RacingGame master("leaving-master", server,
                    ToLobby() + "click CreateRoomButton\n" + UntilPlay() +
                        "hold D\nwait 12s\nrelease D\nhold A\nwait 12s\nrelease A\nexpect-within 3600 Game over\n"
                        "wait 30\nclick RestartButton\nexpect-within 900 Scene 'Main' loaded\nwait 30\nquit\n",
                    RacingGame::Keys::Untouched);
  ASSERT_TRUE(RaceLog::WaitFor(master.DataDir(), kCreatedPrefix, std::chrono::seconds(20)));
  RacingGame joiner("staying-joiner", server,
                    ToLobby() + JoinTheRoom() + UntilPlay() +
                        "expect-within 5400 Master client is now actor 2 (this peer)\nwait 10s\nquit\n");
  for (RacingGame* game : {&master, &joiner}) {
    const ProgramResult result = game->Finish();
    EXPECT_EQ(result.exitCode, 0) << result.output;
  }
  const RaceLog masterLog = master.Log();
  const RaceLog joinerLog = joiner.Log();
  const std::vector<std::string>& lines = joinerLog.Lines();
  const auto handedOver = std::find(lines.begin(), lines.end(), "Master client is now actor 2 (this peer)");
  ASSERT_NE(handedOver, lines.end());
  std::vector<std::string> laidOutByMaster;
  for (const auto& [row, hashes] : masterLog.RowLayouts()) {
    for (const std::string& hash : hashes) laidOutByMaster.push_back(RaceLog::RowLine(row, hash));
  }
  size_t ownLayouts = 0;
  for (auto line = handedOver; line != lines.end(); ++line) {
    if (line->starts_with("Row ") &&
        std::find(laidOutByMaster.begin(), laidOutByMaster.end(), *line) == laidOutByMaster.end()) {
      ++ownLayouts;
    }
  }
  EXPECT_GE(ownLayouts, 3u) << "the new master lays out the rows that recycle after the hand-over";
}

}  // namespace
