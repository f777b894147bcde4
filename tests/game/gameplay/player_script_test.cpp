#include "game/gameplay/player_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/animator.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/gameplay_fixture.h"
#include "platform/net/network_view.h"
#include "support/test_name.h"

namespace game {
namespace {

using testing::GameplayFixture;

class PlayerTest : public GameplayFixture {
 protected:
  // A ball in a game that is playing, with the sound player and a meme animation.
  PlayerScript& PlayingBall(PlayerScript::SceneData data = {}) {
    Audio();
    PlayerScript& ball = Ball({0, 0}, std::move(data), true);
    engine::TweenSettings quick;
    quick.duration = 1.0f / 60;
    meme = &scene.CreateObject("Meme").AddComponent<engine::Animator>(quick);
    GameControllerScript::SceneData controllerData;
    controllerData.player = &ball;
    controllerData.zindarAnim = meme;
    controller = &Controller(std::move(controllerData));
    RunFrames(1);
    controller->PlayGame();
    return ball;
  }

  engine::Collider2D& Trigger(const std::string& tag) {
    auto& sensor = Tagged(tag).AddComponent<engine::BoxCollider2D>();
    sensor.SetTrigger(true);
    return sensor;
  }

  // Whether one steering call goes out now; the log line is its trace.
  bool Steers(PlayerScript& ball) {
    log.Clear();
    ball.TurnLeft();
    ball.TurnRight();
    return log.Contains("Press Left") && log.Contains("Press Right");
  }

  std::vector<std::string> PlayedSince(size_t start) const {
    const std::vector<std::string> all = Played();
    return {all.begin() + static_cast<std::ptrdiff_t>(start), all.end()};
  }

  GameControllerScript* controller = nullptr;
  engine::Animator* meme = nullptr;
};

TEST_F(PlayerTest, OneYellowCardWhistlesAndLeavesSteeringOn) {
  PlayerScript& ball = PlayingBall();
  engine::Collider2D& card = Trigger("YellowCard");
  const size_t before = Played().size();
  ball.OnTriggerEnter2D(card);
  EXPECT_EQ(ball.YellowCardCount(), 1);
  EXPECT_EQ(ball.RedCardCount(), 0);
  EXPECT_EQ(PlayedSince(before), (std::vector<std::string>{"shortestWhistle"}));
  EXPECT_FALSE(card.Object().ActiveSelf());
  EXPECT_TRUE(Steers(ball));
}

TEST_F(PlayerTest, ASecondYellowCardIsARedCardThatFreezesSteeringForItsDuration) {
  PlayerScript& ball = PlayingBall();
  ball.OnTriggerEnter2D(Trigger("YellowCard"));
  const size_t before = Played().size();
  ball.OnTriggerEnter2D(Trigger("YellowCard"));
  EXPECT_EQ(ball.YellowCardCount(), 2);
  EXPECT_EQ(ball.RedCardCount(), 1);
  EXPECT_EQ(PlayedSince(before), (std::vector<std::string>{"shortestWhistle", "shortWhistle"}));
  EXPECT_FALSE(Steers(ball));
  RunFrames(59);
  EXPECT_FALSE(Steers(ball)) << "still frozen just before 1 s";
  RunFrames(1);
  EXPECT_TRUE(Steers(ball));
  EXPECT_EQ(ball.YellowCardCount(), 0);
  EXPECT_EQ(ball.RedCardCount(), 0);
}

TEST_F(PlayerTest, ARedCardDuringAFreezeRestartsItsFullLength) {
  PlayerScript::SceneData data;
  data.disableMoveDuration = 1;
  PlayerScript& ball = PlayingBall(data);
  ball.OnTriggerEnter2D(Trigger("RedCard"));
  RunFrames(30);
  ball.OnTriggerEnter2D(Trigger("RedCard"));
  EXPECT_EQ(ball.RedCardCount(), 2);
  RunFrames(59);
  EXPECT_FALSE(Steers(ball)) << "1.49 s after the first card";
  EXPECT_EQ(ball.RedCardCount(), 2);
  RunFrames(1);
  EXPECT_TRUE(Steers(ball));
  EXPECT_EQ(ball.RedCardCount(), 0);
}

TEST_F(PlayerTest, EveryThirdGoalShowsTheMemeAndCheersAfterTheGoalCue) {
  PlayerScript& ball = PlayingBall();
  for (int goal = 1; goal <= 9; ++goal) {
    SCOPED_TRACE(::testing::Message() << "goal " << goal);
    engine::Collider2D& trigger = GoalTrigger();
    const size_t before = Played().size();
    ball.OnTriggerEnter2D(trigger);
    const bool third = goal % 3 == 0;
    EXPECT_EQ(ball.Score(), goal);
    EXPECT_EQ(meme->IsPlaying(), third);
    std::vector<std::string> cues = {"goal1", "goal2"};
    if (third) cues.push_back("cheer");
    EXPECT_EQ(PlayedSince(before), cues);
    EXPECT_FALSE(trigger.Object().ActiveSelf());
    EXPECT_EQ(trigger.Object().GetTransform().Parent()->Object().GetComponent<engine::SpriteRenderer>()->Color(),
              (engine::Color{0, 1, 0, 1}));
    RunFrames(2);
  }
}

TEST_F(PlayerTest, ACoinCountsWithItsCueAndDisappears) {
  PlayerScript& ball = PlayingBall();
  engine::Collider2D& coin = Trigger("Coin");
  ball.OnTriggerEnter2D(coin);
  EXPECT_EQ(ball.Coin(), 1);
  EXPECT_EQ(PlayedCount("coin"), 1u);
  EXPECT_FALSE(coin.Object().ActiveSelf());
  ball.DoubleCoin();
  EXPECT_EQ(ball.Coin(), 2);
}

TEST_F(PlayerTest, TriggersOutsidePlayChangeNothing) {
  PlayerScript& ball = PlayingBall();
  controller->GameOver();
  engine::Collider2D& coin = Trigger("Coin");
  ball.OnTriggerEnter2D(coin);
  ball.OnTriggerEnter2D(Trigger("RedCard"));
  ball.OnTriggerEnter2D(GoalTrigger());
  EXPECT_EQ(ball.Coin(), 0);
  EXPECT_EQ(ball.RedCardCount(), 0);
  EXPECT_EQ(ball.Score(), 0);
  EXPECT_TRUE(coin.Object().ActiveSelf());
}

TEST_F(PlayerTest, TheOtherPlayersBallHidesWhatItTakesButCountsNothingHere) {
  PlayerScript& ball = PlayingBall();
  auto* view = ball.Object().GetComponent<platform::NetworkView>();
  view->TransferOwnership(2);
  ASSERT_FALSE(view->IsMine());
  engine::Collider2D& coin = Trigger("Coin");
  engine::Collider2D& card = Trigger("YellowCard");
  engine::Collider2D& goal = GoalTrigger();
  ball.OnTriggerEnter2D(coin);
  ball.OnTriggerEnter2D(card);
  ball.OnTriggerEnter2D(goal);
  engine::Collision2D spike;
  spike.gameObject = &Tagged("Spike");
  ball.OnCollisionEnter2D(spike);
  EXPECT_FALSE(coin.Object().ActiveSelf());
  EXPECT_FALSE(card.Object().ActiveSelf());
  EXPECT_TRUE(goal.Object().ActiveSelf());
  EXPECT_EQ(ball.Coin(), 0);
  EXPECT_EQ(ball.YellowCardCount(), 0);
  EXPECT_EQ(ball.Score(), 0);
  EXPECT_EQ(controller->Status(), GameStatus::Play);
  EXPECT_EQ(PlayedCount("coin") + PlayedCount("shortestWhistle") + PlayedCount("goal1"), 0u);
}

struct SpikeCase {
  const char* name;
  const char* tag;
  bool godMode;
  GameStatus status;
  bool endsGame;
};

class SpikeTest : public PlayerTest, public ::testing::WithParamInterface<SpikeCase> {};

TEST_P(SpikeTest, OnlyASpikeDuringPlayWithoutGodModeEndsTheGame) {
  const SpikeCase& c = GetParam();
  PlayerScript::SceneData data;
  data.isGodMode = c.godMode;
  Audio();
  PlayerScript& ball = Ball({0, 0}, data, true);
  GameControllerScript::SceneData controllerData;
  controllerData.player = &ball;
  GameControllerScript& game = Controller(std::move(controllerData));
  RunFrames(1);
  if (c.status != GameStatus::Start) game.PlayGame();
  if (c.status == GameStatus::GameOver) game.GameOver();
  const size_t whistles = PlayedCount("longWhistle");
  engine::Collision2D collision;
  collision.gameObject = &Tagged(c.tag);
  ball.OnCollisionEnter2D(collision);
  EXPECT_EQ(PlayedCount("longWhistle") - whistles, c.endsGame ? 1u : 0u);
  EXPECT_EQ(game.Status() == GameStatus::GameOver, c.endsGame || c.status == GameStatus::GameOver);
}

INSTANTIATE_TEST_SUITE_P(Table, SpikeTest,
                         ::testing::Values(SpikeCase{"SpikeInPlay", "Spike", false, GameStatus::Play, true},
                                           SpikeCase{"SpikeInGodMode", "Spike", true, GameStatus::Play, false},
                                           SpikeCase{"SpikeBeforePlay", "Spike", false, GameStatus::Start, false},
                                           SpikeCase{"SpikeAfterGameOver", "Spike", false, GameStatus::GameOver, false},
                                           SpikeCase{"LandInPlay", "Land", false, GameStatus::Play, false}),
                         test_support::CaseName());

struct HandBallCase {
  const char* name;
  engine::Vec2 ball;
  engine::Vec2 touch;  // screen pixels; (270, 480) is the middle of the 540 x 960 view
  bool card;
};

class HandBallTest : public PlayerTest, public ::testing::WithParamInterface<HandBallCase> {};

// The ray runs from the touch's world point along the touch's screen vector (up and to the right), so
// it is the first collider along that ray that counts, not the one under the finger.
TEST_P(HandBallTest, ATouchThatBeganCountsWhenItsRayMeetsTheBallFirst) {
  const HandBallCase& c = GetParam();
  MainCamera({c.ball.x, c.ball.y, -10});
  PlayerScript& ball = Ball(c.ball, {}, true);
  input.InjectTouchDown(1, c.touch);
  RunFrames(1);
  EXPECT_EQ(ball.YellowCardCount(), c.card ? 1 : 0);
  RunFrames(3);
  EXPECT_EQ(ball.YellowCardCount(), c.card ? 1 : 0) << "a held finger is one hand ball";
}

// 96 pixels make one world unit; the camera stands on the ball.
INSTANTIATE_TEST_SUITE_P(Table, HandBallTest,
                         ::testing::Values(HandBallCase{"OnTheBall", {0, 0}, {270, 480}, true},
                                           HandBallCase{"BesideRayRunsIntoIt", {0, 0}, {222, 384}, true},
                                           HandBallCase{"BesideRayRunsAway", {0, 0}, {366, 576}, false},
                                           HandBallCase{"BelowRight", {0, 0}, {366, 384}, false},
                                           HandBallCase{"BallOffTheOrigin", {3, -2}, {222, 384}, true}),
                         test_support::CaseName());

// A frame that follows a slow one catches up with up to four physics steps over the same touches.
TEST_F(PlayerTest, ATouchInAFrameOfFourStepsIsOneHandBall) {
  PlayerScript& ball = PlayingBall();
  MainCamera({0, 0, -10});
  RunFrames(1);
  input.InjectTouchDown(1, {270, 480});
  runtime.RunFrame(engine::GameTime::kMaxFixedStepsPerFrame * engine::GameTime::kFrameSeconds);
  EXPECT_EQ(ball.YellowCardCount(), 1);
  EXPECT_EQ(ball.RedCardCount(), 0);
  input.InjectTouchUp(1, {270, 480});
  input.InjectTouchDown(2, {270, 480});
  runtime.RunFrame(engine::GameTime::kMaxFixedStepsPerFrame * engine::GameTime::kFrameSeconds);
  EXPECT_EQ(ball.RedCardCount(), 1) << "the next frame's new touch still counts";
}

TEST_F(PlayerTest, KeysSteerBothWaysInOneStepWhenBothAreHeld) {
  Ball({0, 0}, {}, true);
  input.InjectKeyDown(engine::KeyCode::A);
  input.InjectKeyDown(engine::KeyCode::D);
  RunFrames(1);
  EXPECT_EQ(log.Count("Press Left"), 1u);
  EXPECT_EQ(log.Count("Press Right"), 1u);
}

TEST_F(PlayerTest, SteeringPushesAndRollsTheBallTheSameWay) {
  PlayerScript& ball = Ball({0, 0});
  ball.Object().GetComponent<engine::Rigidbody2D>()->SetGravityScale(0);
  RunFrames(1);
  ball.TurnRight();
  RunFrames(1);
  auto* body = ball.Object().GetComponent<engine::Rigidbody2D>();
  EXPECT_GT(body->Velocity().x, 0);
  EXPECT_LT(body->AngularVelocity(), 0) << "rolling right turns clockwise";
}

TEST_F(PlayerTest, TheCameraFollowsASixthOfTheWayPerStepKeepingItsDepth) {
  engine::GameObject& camera = MainCamera({0, 0, -10});
  Ball({6, 12}, {}, true);
  RunFrames(1);
  const engine::Vec3 at = camera.GetTransform().Position();
  EXPECT_NEAR(at.x, 1, 1e-4);
  EXPECT_NEAR(at.y, 2, 1e-4);
  EXPECT_FLOAT_EQ(at.z, -10);
}

struct LandingCase {
  const char* groundTag;
  int dust;
};

class LandingTest : public PlayerTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingTest, LandingBouncesAndRaisesDustOnlyOnALand) {
  Audio();
  int dust = 0;
  PlayerScript::SceneData data;
  data.dirtFX = [&dust](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
    ++dust;
    return s.CreateObject("Dirt", parent);
  };
  Ball({0, 0}, data, true);
  engine::GameObject& ground = Tagged(GetParam().groundTag);
  ground.GetTransform().SetPosition({0, -0.6f});
  ground.AddComponent<engine::BoxCollider2D>().SetSize({4, 0.2f});
  RunFrames(1);
  EXPECT_EQ(PlayedCount("bounceBall"), 1u);
  EXPECT_EQ(dust, GetParam().dust);
  RunFrames(5);
  EXPECT_EQ(PlayedCount("bounceBall"), 1u) << "one landing, one bounce";
  ground.SetActive(false);
  RunFrames(1);
  EXPECT_EQ(PlayedCount("goDown"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, LandingTest, ::testing::Values(LandingCase{"Land", 1}, LandingCase{"Untagged", 0}),
                         [](const ::testing::TestParamInfo<LandingCase>& info) {
                           return test_support::TestNameOf(info.param.groundTag);
                         });

}  // namespace
}  // namespace game
