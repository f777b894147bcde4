/*
 * Plays short games through the game controller and checks what it does to the rows, the ball, the
 * stored score and wallet, the daily challenges, the menu and the effects. The usual order is to
 * build the scene, run one frame so that the scripts start, call PlayGame, and then run frames or
 * call the ball's trigger handlers directly before GameOver. Stored values have to be written
 * before that first frame, because the controller reads them when the scene starts. Frames are a
 * sixtieth of a second of real time, so the tests count time in frames.
 */
#include "game/gameplay/game_controller_script.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/animator.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "game/gameplay/coin_script.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/progress/daily_challenge_script.h"
#include "game/store/scrambled_prefs.h"
#include "game/screens/ui_script.h"
#include "game/shared/number_format.h"
#include "support/test_name.h"

namespace game {
namespace {

using testing::GameplayFixture;

// Offers two ways into a game: ControllerWithRow for the speed ramp, which stops short of PlayGame
// so that the rows can be seen at rest, and PlayTo for scores and coins, which returns with the
// game in play.
class GameControllerTest : public GameplayFixture {
 protected:
  // A controller over one row (no lands), ready to play once the scene has started.
  GameControllerScript& ControllerWithRow(float progress, float maxProgress = 3.25f) {
    row = MakeRow(0, {}).script;
    GameControllerScript::SceneData data;
    data.lands = {row};
    data.progress = progress;
    data.maxProgress = maxProgress;
    GameControllerScript& controller = Controller(std::move(data));
    // Lets the scripts start, so a caller may call PlayGame right away.
    RunFrames(1);
    return controller;
  }

  // The ramp's speed shows as the row body's upward velocity, which changes only once a frame has
  // run after the ramp's step. Needs ControllerWithRow first, since row is null until then.
  float RowSpeed() { return row->Object().GetComponent<engine::Rigidbody2D>()->Velocity().y; }

  engine::Collider2D& CoinTrigger() {
    engine::GameObject& coin = Tagged("Coin");
    auto& sensor = coin.AddComponent<engine::BoxCollider2D>();
    sensor.SetTrigger(true);
    return sensor;
  }

  // Plays a game in which the ball scores `goals` and takes `coins`.
  GameControllerScript& PlayTo(int goals, int coins) {
    // The sound player has to exist before the game, as the high-score test counts the cheer and
    // the whistle it plays.
    Audio();
    PlayerScript& ball = Ball({0, 0}, {}, true);
    GameControllerScript::SceneData data;
    data.player = &ball;
    GameControllerScript& controller = Controller(std::move(data));
    RunFrames(1);
    controller.PlayGame();
    // The handler is called directly with a new trigger for each goal, so no physics frame passes
    // and the score does not depend on the ball's path. Coins work the same way below.
    for (int i = 0; i < goals; ++i) ball.OnTriggerEnter2D(GoalTrigger());
    for (int i = 0; i < coins; ++i) ball.OnTriggerEnter2D(CoinTrigger());
    return controller;
  }

  LandsScript* row = nullptr;
};

struct RampCase {
  const char* name;
  float progress;
  float speed;
};

// The table fits speed = progress / 2 + sin(the fraction of progress). At 0.5 that is 0.25 +
// 0.4794 = 0.7294. At each whole number the sine starts again from 0, so the speed falls from
// 1.3404 at 0.999 to 0.5 at 1.0.
class SpeedRampTest : public GameControllerTest, public ::testing::WithParamInterface<RampCase> {};

// The ramp's first step runs inside PlayGame, so the rows' first physics step already moves at the
// ramp's speed for the starting position.
TEST_P(SpeedRampTest, FirstStepMovesTheRowsAtTheRampSpeed) {
  GameControllerScript& controller = ControllerWithRow(GetParam().progress);
  EXPECT_FLOAT_EQ(RowSpeed(), 0) << "rows stand still before play";
  controller.PlayGame();
  RunFrames(1);
  EXPECT_NEAR(RowSpeed(), GetParam().speed, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Table, SpeedRampTest,
                         ::testing::Values(RampCase{"AtTheStart", 0, 0},
                                           RampCase{"HalfwayThroughTheFirstCycle", 0.5f, 0.7294f},
                                           RampCase{"EndOfTheFirstCycle", 0.999f, 1.3404f},
                                           RampCase{"StartOfTheSecondCycle", 1.0f, 0.5f},
                                           RampCase{"StartOfTheThirdCycle", 2.0f, 1.0f},
                                           RampCase{"EndOfTheThirdCycle", 2.999f, 2.3404f},
                                           RampCase{"StartOfTheFourthCycle", 3.0f, 1.5f},
                                           RampCase{"AtTheCap", 3.25f, 1.8724f}),
                         test_support::CaseName());

TEST_F(GameControllerTest, RampClimbsOneStepPerFrameAndStopsAtTheCap) {
  GameControllerScript& controller = ControllerWithRow(3.2f);
  controller.PlayGame();
  RunFrames(10);
  // A step adds 0.001. The first, inside PlayGame, uses 3.2 itself, so the tenth uses 3.209.
  EXPECT_NEAR(RowSpeed(), 3.209f * 0.5f + std::sin(0.209f), 1e-4) << "ten frames, ten steps";
  // The cap of 3.25 is 50 steps from 3.2, so these frames run well past it. The speed there is
  // 1.625 + sin(0.25) = 1.8724.
  RunFrames(200);
  EXPECT_NEAR(RowSpeed(), 1.8724f, 1e-4);
  RunFrames(200);
  EXPECT_NEAR(RowSpeed(), 1.8724f, 1e-4) << "the cap holds";
}

TEST_F(GameControllerTest, TotalProgressGoesOnPastTheCap) {
  GameControllerScript& controller = ControllerWithRow(0);
  controller.PlayGame();
  // At 0.001 a frame this comes to about 3.4, beyond the cap of 3.25. The total must show that
  // while the row's speed stays at the cap's value.
  RunFrames(3400);
  EXPECT_GT(controller.TotalProgress(), 3.35f);
  EXPECT_LT(controller.TotalProgress(), 3.45f);
  EXPECT_NEAR(RowSpeed(), 1.8724f, 1e-4);
}

TEST_F(GameControllerTest, GameOverStopsTheRampAndTheRowsKeepTheirSpeed) {
  GameControllerScript& controller = ControllerWithRow(1.5f);
  controller.PlayGame();
  RunFrames(5);
  controller.GameOver();
  RunFrames(1);  // the rows move at the speed the ramp set last
  const float last = RowSpeed();
  RunFrames(30);
  EXPECT_EQ(controller.Status(), GameStatus::GameOver);
  EXPECT_FLOAT_EQ(RowSpeed(), last);
  // Rules out a pass in which both readings were 0 because the rows had stopped.
  EXPECT_GT(last, 0);
}

TEST_F(GameControllerTest, PlayGameReleasesTheBallHeldSinceTheSceneStarted) {
  PlayerScript& ball = Ball({0, 0});
  GameControllerScript::SceneData data;
  data.player = &ball;
  GameControllerScript& controller = Controller(std::move(data));
  RunFrames(1);
  auto* body = ball.Object().GetComponent<engine::Rigidbody2D>();
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_EQ(controller.Status(), GameStatus::Start);
  controller.PlayGame();
  // Checked with no frame in between: the release happens inside PlayGame itself.
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_EQ(controller.Status(), GameStatus::Play);
}

TEST_F(GameControllerTest, RowsStandTwoUnitsApartBelowTheStartHeight) {
  std::vector<engine::Ref<LandsScript>> rows;
  // The rows begin at height 40, so the heights below can only come from the controller: 3, 1 and
  // -1. Their x of 1.5 is left alone.
  for (int i = 0; i < 3; ++i) rows.emplace_back(MakeRow(0, {}, {1.5f, 40}).script);
  GameControllerScript::SceneData data;
  data.lands = rows;
  data.startYPos = 3;
  Controller(std::move(data));
  RunFrames(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(rows[i]->GetTransform().Position().y, 3.0f - 2.0f * i) << "row " << i;
    EXPECT_FLOAT_EQ(rows[i]->GetTransform().Position().x, 1.5f);
  }
}

struct HighScoreCase {
  const char* name;
  int stored;
  int score;
  int expectedStored;
  bool beaten;
};

class HighScoreTest : public GameControllerTest, public ::testing::WithParamInterface<HighScoreCase> {};

TEST_P(HighScoreTest, OnlyAStrictlyHigherScoreReplacesTheStoredOneWithACheer) {
  const HighScoreCase& c = GetParam();
  // Has to come before PlayTo, whose first frame makes the controller read the stored score.
  ScrambledWrite(store.Store(), "HighScore", std::to_string(c.stored));
  GameControllerScript& controller = PlayTo(c.score, 0);
  EXPECT_EQ(controller.HighScore(), c.stored) << "read when the scene started";
  // Counted here so that the difference below holds only the cheers played by GameOver, not those
  // played earlier in the game.
  const size_t cheersBefore = PlayedCount("cheer");
  controller.GameOver();
  EXPECT_EQ(ScrambledReadInt(store.Store(), "HighScore"), c.expectedStored);
  EXPECT_EQ(controller.HighScore(), c.expectedStored);
  EXPECT_EQ(controller.IsBeatHighScore(), c.beaten);
  EXPECT_EQ(PlayedCount("cheer") - cheersBefore, c.beaten ? 1u : 0u);
  EXPECT_EQ(PlayedCount("longWhistle"), 1u);
}

// The comparison is strict: 6 replaces 5, a second 5 does not, and 0 against 0 is no new high
// score.
INSTANTIATE_TEST_SUITE_P(Table, HighScoreTest,
                         ::testing::Values(HighScoreCase{"BeatenByOne", 5, 6, 6, true},
                                           HighScoreCase{"Equalled", 5, 5, 5, false},
                                           HighScoreCase{"MissedByOne", 5, 4, 5, false},
                                           HighScoreCase{"NothingOnNothing", 0, 0, 0, false},
                                           HighScoreCase{"FirstGoalOnNothing", 0, 1, 1, true}),
                         test_support::CaseName());

struct WalletCase {
  const char* name;
  float wallet;
  int coins;
  const char* afterGame;
  const char* afterDouble;
};

class WalletTest : public GameControllerTest, public ::testing::WithParamInterface<WalletCase> {};

// With 10 stored and 3 coins taken, GameOver stores 13 and the double offer adds the same 3 again
// for 16. The ball's own count then reads 6.
TEST_P(WalletTest, GameOverPaysTheCoinsOnceAndTheDoubleOfferOnceMore) {
  const WalletCase& c = GetParam();
  ScrambledWrite(store.Store(), "Coin", FormatFloatGeneral(c.wallet));
  GameControllerScript& controller = PlayTo(0, c.coins);
  EXPECT_FLOAT_EQ(controller.Coin()->Value(), c.wallet);
  controller.GameOver();
  // The wallet is kept as text, so the comparison also fixes its form: a whole amount has no
  // decimal point.
  EXPECT_EQ(ScrambledRead(store.Store(), "Coin"), c.afterGame);
  controller.GetDoubleCoin();
  EXPECT_EQ(ScrambledRead(store.Store(), "Coin"), c.afterDouble);
  EXPECT_EQ(controller.Player()->Coin(), 2 * c.coins);
}

INSTANTIATE_TEST_SUITE_P(Table, WalletTest,
                         ::testing::Values(WalletCase{"NothingOntoNothing", 0, 0, "0", "0"},
                                           WalletCase{"ThreeOntoTen", 10, 3, "13", "16"},
                                           WalletCase{"SevenOnto250", 250, 7, "257", "264"},
                                           WalletCase{"OneOntoNothing", 0, 1, "1", "2"}),
                         test_support::CaseName());

struct ChallengeCase {
  const char* name;
  int goals;
  int framesPlayed;
  int seconds;  // whole seconds of real time completed
};

class ChallengeProgressTest : public GameControllerTest, public ::testing::WithParamInterface<ChallengeCase> {};

// Real time is told apart from game time by the half scale: 150 frames are 2.5 real seconds,
// reported as 2, but only 1.25 s of game time, which would give 1.
TEST_P(ChallengeProgressTest, AGameReportsOneGameItsGoalsAndItsWholeSecondsPlayed) {
  const ChallengeCase& c = GetParam();
  DailyChallengeScript::SceneData challenges;
  // The checks below find the challenges by position: 0 counts games, 1 goals and 2 seconds.
  challenges.challenge = {DailyChallenge("games", DailyChallengeType::PlayCount, 100, 1),
                          DailyChallenge("goals", DailyChallengeType::Goal, 100, 1),
                          DailyChallenge("time", DailyChallengeType::PlayTimes, 100, 1)};
  auto& keeper = scene.CreateObject("Challenges").AddComponent<DailyChallengeScript>(std::move(challenges));
  keeper.Challenge()[2].SetProgress(40);  // an earlier game's seconds
  runtime.Time().SetTimeScale(0.5f);      // seconds of real time, not of the game
  GameControllerScript& controller = PlayTo(c.goals, 0);
  EXPECT_EQ(keeper.Challenge()[2].Progress(), 0) << "reset when play begins";
  // PlayTo runs no frame after PlayGame, so these are the only frames in play.
  RunFrames(c.framesPlayed);
  controller.GameOver();
  EXPECT_EQ(keeper.Challenge()[0].Progress(), 1);
  EXPECT_EQ(keeper.Challenge()[1].Progress(), c.goals);
  EXPECT_EQ(keeper.Challenge()[2].Progress(), c.seconds);
  // Two more seconds of real time, which would show if the counter still ran.
  RunFrames(120);
  EXPECT_EQ(keeper.Challenge()[2].Progress(), c.seconds) << "the counter stopped";
}

INSTANTIATE_TEST_SUITE_P(Table, ChallengeProgressTest,
                         ::testing::Values(ChallengeCase{"NoTimeNoGoals", 0, 0, 0},
                                           ChallengeCase{"JustUnderASecond", 3, 59, 0},
                                           ChallengeCase{"OneSecond", 2, 60, 1},
                                           ChallengeCase{"TwoAndAHalfSeconds", 1, 150, 2}),
                         test_support::CaseName());

TEST_F(GameControllerTest, GameOverStopsSteeringAndShowsTheMenuWhoseDoubleOfferWorksOnce) {
  UIScript::SceneData screens;
  screens.gameoverMenu = &scene.CreateObject("GameoverMenu").AddComponent<engine::UiGroup>();
  screens.btnDoubleCoin = &scene.CreateObject("BtnDoubleCoin").AddComponent<engine::UiButton>();
  UIScript& ui = scene.CreateObject("UI").AddComponent<UIScript>(screens);
  Audio();
  PlayerScript& ball = Ball({0, 0}, {}, true);
  GameControllerScript::SceneData data;
  data.player = &ball;
  data.ui = &ui;
  GameControllerScript& controller = Controller(std::move(data));
  RunFrames(1);
  controller.PlayGame();
  ui.TurnRight();  // a steering button held down
  RunFrames(1);
  // Proves that the held button was steering. Without this the missing line after GameOver would
  // mean nothing.
  ASSERT_TRUE(log.Contains("Press Right"));
  controller.GameOver();
  // Clears the lines from before the end, so that a "Press Right" found below could only be a new
  // one. The button is still held.
  log.Clear();
  RunFrames(1);
  EXPECT_FALSE(log.Contains("Press Right"));
  EXPECT_FLOAT_EQ(screens.gameoverMenu->Alpha(), 1);
  controller.GetDoubleCoin();
  // Taking the offer switches its button off, which is what keeps it to one use.
  EXPECT_FALSE(screens.btnDoubleCoin->Interactable());
}

TEST_F(GameControllerTest, ASecondControllerRemovesOnlyItsOwnScript) {
  GameControllerScript& first = Controller();
  GameControllerScript& second = Controller();
  // Taken before the frame in which the second script goes, because the object can no longer be
  // reached through that script afterwards.
  engine::GameObject& secondObject = second.Object();
  RunFrames(1);
  EXPECT_EQ(GameControllerScript::Instance(), &first);
  EXPECT_EQ(secondObject.GetComponent<GameControllerScript>(), nullptr);
  EXPECT_NE(secondObject.GetComponent<CoinScript>(), nullptr) << "the object and its other scripts stay";
}

TEST_F(GameControllerTest, RestartGoesThroughTheLoadingScene) {
  // Both scenes are built empty, so nothing in Loading moves the game on before the check.
  runtime.Scenes().Register("Main", [](engine::Scene&) {});
  runtime.Scenes().Register("Loading", [](engine::Scene&) {});
  GameControllerScript& controller = Controller();
  RunFrames(1);
  controller.Restart();
  RunFrames(1);
  ASSERT_NE(runtime.Scenes().ActiveScene(), nullptr);
  EXPECT_EQ(runtime.Scenes().ActiveScene()->Name(), "Loading");
  EXPECT_EQ(GameControllerScript::Instance(), nullptr) << "the old game went with its scene";
}

TEST_F(GameControllerTest, FlagsShowInOrderEachAfterItsOwnRandomWait) {
  engine::TweenSettings slow;
  // Ten seconds is far longer than the test runs, so a flag that has started is still playing at
  // the last check.
  slow.duration = 10;
  std::vector<engine::Ref<engine::Animator>> flags;
  for (int i = 0; i < 3; ++i) flags.emplace_back(&scene.CreateObject("Flag").AddComponent<engine::Animator>(slow));
  GameControllerScript::SceneData data;
  data.flagBg = flags;
  Controller(std::move(data));
  RunFrames(6);  // 0.1 s: no wait is shorter
  for (const auto& flag : flags) EXPECT_FALSE(flag->IsPlaying());
  // Seventeen frames in all. Only the last flag is checked, because the first two may already have
  // started.
  RunFrames(11);  // 0.283 s: three waits take at least 0.3 s
  EXPECT_FALSE(flags[2]->IsPlaying());
  RunFrames(30);  // 0.783 s: three waits take at most 0.75 s
  for (const auto& flag : flags) EXPECT_TRUE(flag->IsPlaying());
}

// One second of game time at half scale is two real seconds, or 120 frames: the effect is still
// there after 119 and gone after the next.
TEST_F(GameControllerTest, GoalEffectSitsAtItsParentForOneSecondOfGameTime) {
  engine::GameObject& parent = scene.CreateObject("EffectParent");
  parent.GetTransform().SetPosition({2, 3, 0});
  GameControllerScript::SceneData data;
  data.goalEffectParent = &parent;
  // Stands in for the effect's own builder. It creates the object under the transform the
  // controller passes, which the child count below relies on.
  data.goalEffect = [](engine::Scene& s, engine::Transform* under) -> engine::GameObject& {
    return s.CreateObject("GoalEffect", under);
  };
  GameControllerScript& controller = Controller(std::move(data));
  RunFrames(1);
  runtime.Time().SetTimeScale(0.5f);
  controller.ShowGoalEffect();
  ASSERT_EQ(parent.GetTransform().ChildCount(), 1u);
  // Valid only until the effect is destroyed, so it is read before the long run of frames.
  engine::Transform& effect = *parent.GetTransform().GetChild(0);
  EXPECT_EQ(effect.Position(), (engine::Vec3{2, 3, 0}));
  EXPECT_EQ(effect.LocalScale(), (engine::Vec3{1, 1, 1}));
  RunFrames(119);
  EXPECT_EQ(parent.GetTransform().ChildCount(), 1u);
  RunFrames(1);
  EXPECT_EQ(parent.GetTransform().ChildCount(), 0u);
}

}  // namespace
}  // namespace game
