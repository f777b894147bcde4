/*
 * Checks the badge that shows the other player's score during an online race. The tests run as
 * actor 2 in a room whose master is actor 1. The own ball is created locally, while the master's
 * ball and its scores arrive as pushed backend messages, as they would from a real peer. Both
 * balls are moved under the "Players" object, and frames are run so that messages are delivered
 * and the display can follow.
 */
#include "game/scenes/ui/rival_score.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/player_script.h"
#include "game/online/network_script.h"
#include "platform/net/net_fixture.h"
#include "platform/net/network_view.h"
#include "platform/net/rpc_message.h"

namespace {

using game::PlayerScript;
using wire::NetValue;

// The actor of the other peer, followed by the view ids of the two balls.
constexpr int32_t kMaster = 1;
constexpr int32_t kMasterBall = 1001;
constexpr int32_t kOwnBall = 2001;

// The race display's other score, on the peer of actor 2, beside "Players" with the balls of a race.
class RivalScoreTest : public NetFixture {
 protected:
  RivalScoreTest() {
    players = &scene.CreateObject(game::NetworkScript::kPlayersObjectName);
    engine::GameObject& bar = scene.CreateObject("ScoreBar");
    badge = &scene.CreateObject("RivalScore", &bar.GetTransform());
    text = &badge->AddComponent<engine::UiText>("0");
    // The component sits on the bar and not on the badge it switches, so hiding the badge leaves
    // the component's own object active.
    bar.AddComponent<game::RivalScore>(game::RivalScore::SceneData{badge, text});
    // Balls made locally and those announced by the backend both use the name "Ball", so this has
    // to be registered before any is created.
    net.RegisterTemplate("Ball", [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
      engine::GameObject& ball = s.CreateObject("Ball", parent);
      ball.AddComponent<platform::NetworkView>();
      ball.AddComponent<PlayerScript>(PlayerScript::SceneData{});
      return ball;
    });
  }

  // The ball of view `viewId` under "Players", made by its owner `actor`.
  engine::GameObject& BallUnderPlayers(int32_t actor, int32_t viewId) {
    // The view id matters only for the master's ball, which is announced by message below.
    if (actor != kMaster) {
      engine::GameObject* own = net.Instantiate("Ball", {});
      own->GetTransform().SetParent(&players->GetTransform(), true);
      return *own;
    }
    online->Push([viewId](platform::BackendListener& listener) {
      platform::InstantiateMessage message;
      message.templateName = "Ball";
      message.creatorActor = kMaster;
      message.viewIds = {viewId};
      listener.OnBackendInstantiate(message);
    });
    // The pushed message is handled during a frame; before that FindView has no ball to find.
    RunFrames(1);
    platform::NetworkView* view = net.FindView(viewId);
    view->GetTransform().SetParent(&players->GetTransform(), true);
    return view->Object();
  }

  // Sends the score call to the master's ball as if actor 1 had made it, so that ball must already
  // exist.
  void MasterScores(int32_t score) {
    online->Push([score](platform::BackendListener& listener) {
      listener.OnBackendRpc(platform::RpcMessage{kMasterBall, PlayerScript::Call_Score, {NetValue(score)}, kMaster});
    });
    RunFrames(1);
  }

  engine::GameObject* players = nullptr;
  engine::GameObject* badge = nullptr;
  engine::UiText* text = nullptr;
};

TEST_F(RivalScoreTest, HiddenWithOnlyOnesOwnBall) {
  ConnectOnlineInRoom(2, kMaster);
  BallUnderPlayers(2, kOwnBall);
  RunFrames(1);
  EXPECT_FALSE(badge->ActiveSelf());
}

TEST_F(RivalScoreTest, ShowsTheOtherBallsScoreAsItsOwnerTellsIt) {
  ConnectOnlineInRoom(2, kMaster);
  BallUnderPlayers(2, kOwnBall);
  BallUnderPlayers(kMaster, kMasterBall);
  RunFrames(1);
  EXPECT_TRUE(badge->ActiveSelf());
  // No score has been told yet, so the badge starts at 0.
  EXPECT_EQ(text->Text(), "0");
  MasterScores(3);
  RunFrames(1);
  EXPECT_EQ(text->Text(), "3");
  MasterScores(12);
  RunFrames(1);
  EXPECT_EQ(text->Text(), "12");
}

// The badge must be seen shown first, or its being hidden at the end would prove nothing.
TEST_F(RivalScoreTest, HidesAgainWhenTheOtherBallIsGone) {
  ConnectOnlineInRoom(2, kMaster);
  engine::GameObject& other = BallUnderPlayers(kMaster, kMasterBall);
  RunFrames(1);
  ASSERT_TRUE(badge->ActiveSelf());
  runtime.Destroy(other);
  RunFrames(2);
  EXPECT_FALSE(badge->ActiveSelf());
}

}  // namespace
