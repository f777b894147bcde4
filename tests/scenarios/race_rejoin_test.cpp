// A race in which one player's network breaks for a while: a real server, two headless games, and
// the joiner's link through a proxy of the test's own that stops passing anything.
#include <gtest/gtest.h>

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "scenarios/race_log.h"
#include "scenarios/racing_game.h"
#include "scenarios/udp_cut_proxy.h"
#include "support/server_process.h"
#include "support/test_name.h"

namespace {

using scenarios::RaceLog;
using scenarios::RacingGame;
using test_support::ServerProcess;
using Clock = std::chrono::system_clock;

constexpr const char* kBackPrefix = "Multiplayer: back in room '";
constexpr const char* kJoinedLine = "JoinedRoom - RoomName: Player's Room, Creator: Player";

long long MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// How far a ball's shown track went, step by step.
float PathLength(const std::vector<RaceLog::BallSample>& track) {
  float length = 0;
  for (size_t i = 1; i < track.size(); ++i) {
    length += std::hypot(track[i].x - track[i - 1].x, track[i].y - track[i - 1].y);
  }
  return length;
}

// Row by row, the layouts both applied from the same moment on, in order; the one that stopped
// later may have one more on a row.
struct Agreement {
  size_t compared = 0;
  size_t equal = 0;
};

Agreement CompareFromTheStart(const std::map<std::string, std::vector<std::string>>& master,
                              const std::map<std::string, std::vector<std::string>>& other) {
  Agreement agreement;
  for (const auto& [row, hashes] : master) {
    const auto found = other.find(row);
    if (found == other.end()) continue;
    const size_t count = std::min(hashes.size(), found->second.size());
    agreement.compared += count;
    for (size_t i = 0; i < count; ++i) agreement.equal += hashes[i] == found->second[i] ? 1 : 0;
  }
  return agreement;
}

// Whose network breaks: the master client's (actor 1) or the other player's (actor 2); and whether
// it is mended a moment after the game noticed, before the relay has noticed the silence itself.
struct DropCase {
  std::string name;
  bool masterDrops = false;
  bool mendedAtOnce = false;
};

std::ostream& operator<<(std::ostream& out, const DropCase& c) { return out << c.name; }

class RaceRejoinScenario : public ::testing::TestWithParam<DropCase> {};

TEST_P(RaceRejoinScenario, APlayerWhoseNetworkBreaksComesBackIntoItsSlotAndBothRaceOnTheSameRows) {
  const bool masterDrops = GetParam().masterDrops;
  const std::string player = fmt::format("Player {}", masterDrops ? 1 : 2);
  const std::string awayLine = player + " is away";
  const std::string backLine = player + " is back";
  const std::string dropping =
      "expect-within 3600 Caption shows \"Reconnecting...\"\nwait 30\nshot reconnecting.png\nexpect-within 3600 " +
      std::string(kJoinedLine) + "\nwait 3s\nshot rejoined.png\nwait 17s\nquit\n";
  const std::string staying = "expect-within 3600 " + awayLine + "\nwait 30\nshot away.png\nexpect-within 3600 " +
                              backLine + "\nwait 20s\nquit\n";

  // One relay worker: the room stays on the port the proxy forwards to.
  ServerProcess server(std::vector<std::string>{"--test-clock", "--relay-workers", "1"});
  scenarios::UdpCutProxy proxy(server.RelayPort());
  const std::optional<uint16_t> masterPort = masterDrops ? std::optional<uint16_t>(proxy.Port()) : std::nullopt;
  const std::optional<uint16_t> joinerPort = masterDrops ? std::nullopt : std::optional<uint16_t>(proxy.Port());
  RacingGame master("rejoin-master", server,
                    scenarios::ToLobby() + "click CreateRoomButton\n" + scenarios::UntilPlay() +
                        (masterDrops ? dropping : staying),
                    RacingGame::Keys::Autopilot, game::AvatarVariation::Ball, masterPort);
  ASSERT_TRUE(RaceLog::WaitFor(master.DataDir(), scenarios::kCreatedPrefix, std::chrono::seconds(20)));
  RacingGame joiner("rejoin-joiner", server,
                    scenarios::ToLobby() + scenarios::JoinTheRoom() + scenarios::UntilPlay() +
                        (masterDrops ? staying : dropping),
                    RacingGame::Keys::Autopilot, game::AvatarVariation::Ball, joinerPort);
  RacingGame& dropped = masterDrops ? master : joiner;
  RacingGame& stayed = masterDrops ? joiner : master;
  ASSERT_TRUE(RaceLog::WaitFor(joiner.DataDir(), "Countdown shows 1", std::chrono::seconds(40)));
  std::this_thread::sleep_for(std::chrono::seconds(6));

  const Clock::time_point cutAt = Clock::now();
  proxy.SetCut(true);
  ASSERT_TRUE(RaceLog::WaitFor(dropped.DataDir(), "Disconnected", std::chrono::seconds(10))) << "the drop unseen";
  if (!GetParam().mendedAtOnce) {
    ASSERT_TRUE(RaceLog::WaitFor(stayed.DataDir(), awayLine, std::chrono::seconds(25))) << "the server kept the player";
    // A little longer, so that the first tries to come back meet the broken network too.
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  const Clock::time_point restoredAt = Clock::now();
  proxy.SetCut(false);
  ASSERT_TRUE(RaceLog::WaitFor(dropped.DataDir(), kBackPrefix, std::chrono::seconds(20))) << "never back in the room";

  for (RacingGame* game : {&master, &joiner}) {
    const scenarios::ProgramResult result = game->Finish();
    EXPECT_EQ(result.exitCode, 0) << result.output;
  }
  const RaceLog droppedLog = dropped.Log();
  const RaceLog stayedLog = stayed.Log();

  const std::vector<std::string> back = droppedLog.StartingWith(kBackPrefix);
  ASSERT_EQ(back.size(), 1u);
  const auto backAt = RaceLog::FirstTimeOf(dropped.DataDir(), back.front());
  ASSERT_TRUE(backAt.has_value());
  std::printf("Back in the slot %lld ms after the network broke, %lld ms after it was mended (%s)\n",
              MsBetween(cutAt, *backAt), MsBetween(restoredAt, *backAt), back.front().c_str());
  EXPECT_LT(*backAt - cutAt, std::chrono::seconds(30)) << "within the player time-to-live";

  // The same actor: the one whose number the own ball's view id carries.
  const std::vector<int32_t> ownBalls = droppedLog.OwnBallViews();
  ASSERT_EQ(ownBalls.size(), 1u) << "no second ball after coming back";
  std::smatch actor;
  ASSERT_TRUE(std::regex_search(back.front(), actor, std::regex(R"(as actor (\d+),)")));
  EXPECT_EQ(std::stoi(actor[1]), ownBalls.front() / 1000);
  EXPECT_EQ(std::stoi(actor[1]), masterDrops ? 1 : 2);

  // What each side logged: the drop and the way back on the one, away and back on the other.
  const std::vector<std::string>& lines = droppedLog.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Disconnected"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Connected"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kJoinedLine), 2);
  EXPECT_TRUE(droppedLog.Contains("Caption shows \"Reconnecting...\""));
  EXPECT_TRUE(stayedLog.Contains(awayLine));
  EXPECT_TRUE(stayedLog.Contains(backLine));
  EXPECT_TRUE(stayedLog.Contains("Caption shows \"Other player away\""));
  EXPECT_FALSE(stayedLog.Contains("Disconnected")) << "the other link never broke";

  // Both on the same rows again: from the return on, the master's layouts are the joiner's.
  const RaceLog masterAfter = masterDrops ? droppedLog.Between(kBackPrefix) : stayedLog.Between(backLine);
  const RaceLog joinerAfter = masterDrops ? stayedLog.Between(backLine) : droppedLog.Between(kBackPrefix);
  const Agreement rows = CompareFromTheStart(masterAfter.RowLayouts(), joinerAfter.RowLayouts());
  std::printf("Row layouts after the return: %zu of %zu agree\n", rows.equal, rows.compared);
  // The joiner's autopilot may end its game a few seconds after the return; a row or two laid out
  // by the master on both already shows the two on the same rows again.
  EXPECT_GE(rows.compared, 2u) << "rows recycled after the return";
  EXPECT_EQ(rows.equal, rows.compared);

  // The other peer's copy of the dropped ball stood still while it was away and moves again.
  const int32_t view = ownBalls.front();
  const auto afterBack = stayedLog.Between(backLine).BallTrack(view, false);
  EXPECT_GT(PathLength(afterBack), 1.0f) << "moving again once back";
  if (GetParam().mendedAtOnce) return;  // away for a moment only
  const auto whileAway = stayedLog.Between(awayLine, backLine).BallTrack(view, false);
  ASSERT_GE(whileAway.size(), 60u) << "a second or more away";
  const std::vector<RaceLog::BallSample> settled(whileAway.begin() + 30, whileAway.end());
  std::printf("The dropped ball on the other peer: %.3f units while away, %.3f after it came back\n",
              PathLength(settled), PathLength(afterBack));
  // A collision may still nudge the stilled copy a little; a copy that played on would go much further.
  EXPECT_LT(PathLength(settled), 0.3f) << "frozen while away";
}

INSTANTIATE_TEST_SUITE_P(Who, RaceRejoinScenario,
                         ::testing::Values(DropCase{"TheOtherPlayer", false}, DropCase{"TheMasterClient", true},
                                           DropCase{"TheOtherPlayerForAMoment", false, true}),
                         test_support::CaseName());

}  // namespace
