// The score of a race ball as the other peer's copy of it receives it from the ball's owner.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/gameplay/player_script.h"
#include "platform/net/net_fixture.h"
#include "platform/net/network_view.h"
#include "platform/net/rpc_message.h"
#include "support/test_name.h"

namespace {

using game::PlayerScript;
using wire::NetValue;

constexpr int32_t kBallView = 5;  // a scene view: the master client's
constexpr int32_t kMaster = 1;

class PlayerScoreTest : public NetFixture {
 protected:
  // This peer is actor `localActor` of a race whose master client owns the ball.
  PlayerScript& BallInRace(int32_t localActor) {
    ConnectOnlineInRoom(localActor, kMaster, localActor == kMaster);
    engine::GameObject& ball = scene.CreateObject("Ball");
    ball.AddComponent<platform::NetworkView>(kBallView);
    PlayerScript& script = ball.AddComponent<PlayerScript>(PlayerScript::SceneData{});
    RunFrames(1);
    return script;
  }

  // A score call on the ball arrives from the ball's owner.
  void ScoreArrives(std::vector<NetValue> args) {
    online->Push([args](platform::BackendListener& listener) {
      listener.OnBackendRpc(platform::RpcMessage{kBallView, PlayerScript::Call_Score, args, kMaster});
    });
    log.Clear();
    RunFrames(1);
  }

  engine::LogCapture log;
};

struct ScoreCase {
  std::string name;
  std::vector<NetValue> args;
  int32_t shown;  // the copy's Score() afterwards, from 2 before
  std::optional<std::string> refusal;
};

class PlayerScoreTableTest : public PlayerScoreTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(PlayerScoreTableTest, TheCopyShowsWhatItsOwnerCounted) {
  const ScoreCase& c = GetParam();
  PlayerScript& copy = BallInRace(2);
  ScoreArrives({NetValue(2)});
  ASSERT_EQ(copy.Score(), 2);
  ScoreArrives(c.args);
  EXPECT_EQ(copy.Score(), c.shown);
  const std::vector<std::string> lines = log.Lines();
  if (c.refusal) {
    EXPECT_EQ(lines, std::vector<std::string>{*c.refusal});
  } else {
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines.front().starts_with("Score 5 copy " + std::to_string(c.shown) + " at ")) << lines.front();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, PlayerScoreTableTest,
    ::testing::Values(
        ScoreCase{"the next goal", {NetValue(3)}, 3, std::nullopt},
        ScoreCase{"no goal yet", {NetValue(0)}, 0, std::nullopt},
        ScoreCase{"a negative score", {NetValue(-1)}, 2, "Ball view 5: score -1 refused, a score is never negative"},
        ScoreCase{"a score as text", {NetValue("3")}, 2,
                  "Remote call 'Call_Score_RPC' dropped: view 5 expects (int32), got (string)"},
        ScoreCase{"no score at all", {}, 2, "Remote call 'Call_Score_RPC' dropped: view 5 expects (int32), got ()"}),
    test_support::CaseName());

// Only this peer counts its own ball's goals: a score call that comes back to it changes nothing.
TEST_F(PlayerScoreTest, TheOwnersBallKeepsItsOwnCount) {
  PlayerScript& own = BallInRace(kMaster);
  ScoreArrives({NetValue(7)});
  EXPECT_EQ(own.Score(), 0);
}

}  // namespace
