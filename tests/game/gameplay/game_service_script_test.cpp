/*
 * Drives the games-service script from sign-in to stored results, with a server process that the
 * fixture starts for each of its tests. A request leaves the script, the server answers in real
 * time, and the answer is taken up while frames run, so a test calls an operation, waits with
 * RunUntilAnswered and then reads the log, the client's records or the server's. The script's
 * settings, prompt, screens and client are reached through static functions, so the fixture sets
 * up the first three before a test and clears them after it. The last tests only look up names in
 * the id table and need no server.
 */
#include "game/gameplay/game_service_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/physics/collision_2d.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/game_service_ids.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/store/scrambled_prefs.h"
#include "support/games_device.h"
#include "support/server_process.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace game {
namespace {

using testing::GameplayFixture;

// A games-service script against a real server of its own, with a name prompt that answers the
// name the test gives and screens that only count their openings.
class GameServiceScriptTest : public GameplayFixture {
 protected:
  GameServiceScriptTest() {
    // The ids are shared by the whole process and one test installs its own, so each test begins
    // by putting the defaults back.
    GameServiceIds::Configure({});
    GameServiceScript::Configure({.serverUrl = test_support::GamesServiceUrl(server), .timeout = std::chrono::seconds(5)});
    // The prompt answers at once, inside the call, with whatever promptAnswer holds at that
    // moment. A test can therefore change the answer after the fixture is built.
    GameServiceScript::SetNamePrompt([this](const std::string& remembered, GameServiceScript::NameAnswer answer) {
      offeredName = remembered;
      answer(promptAnswer);
    });
    GameServiceScript::SetScreens({[this] { ++achievementsOpened; }, [this] { ++leaderboardOpened; }});
  }
  ~GameServiceScriptTest() override {
    // The prompt and the screens hold a pointer to this fixture, so they have to be dropped before
    // it is gone.
    GameServiceScript::SetNamePrompt({});
    GameServiceScript::SetScreens({});
    GameServiceScript::Configure({});
  }

  // No frame has run on the script when this returns, so a test can still act ahead of its first
  // one.
  GameServiceScript& Script() {
    runtime.BeginConstruction();
    GameServiceScript& script = scene.CreateObject("GameService").AddComponent<GameServiceScript>();
    runtime.EndConstruction();
    return script;
  }

  // Runs frames until every request has its answer and no follow-up is waiting.
  void RunUntilAnswered() {
    // Twice the client's timeout of 5 seconds, so a request that runs out of time can still end as
    // an answer before this limit.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Without this frame the loop could end at once, because work that a script does on its first
    // frame has not been sent yet.
    RunFrames(1);
    while (GameServiceScript::Client().HasRequestsInFlight() && std::chrono::steady_clock::now() < limit) {
      // The server works in real time, while test frames pass as fast as they can run. The pause
      // gives it time to answer.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      RunFrames(1);
    }
    // A failure here leaves only this helper; the calling test carries on.
    ASSERT_FALSE(GameServiceScript::Client().HasRequestsInFlight());
  }

  // Needs a store with no remembered name. The script's own attempt at the start then fails, and
  // SignIn asks the prompt and gets "Ana". Were the player already signed in, SignIn would sign
  // out instead.
  GameServiceScript& SignedIn() {
    GameServiceScript& script = Script();
    RunUntilAnswered();
    script.SignIn();
    RunUntilAnswered();
    EXPECT_TRUE(GameServiceScript::Client().IsSignedIn());
    return script;
  }

  // The log lines that begin with `prefix`, in order.
  std::vector<std::string> LinesStarting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : log.Lines()) {
      if (line.starts_with(prefix)) found.push_back(line);
    }
    return found;
  }

  // Ana signed in, in a game in play with the sound player; `controller` is its controller.
  PlayerScript& SignedInGame() {
    // Comes before the game, so that what the game reports is sent and not dropped for lack of a
    // player.
    SignedIn();
    Audio();
    PlayerScript& ball = Ball({0, 0}, {}, true);
    GameControllerScript::SceneData data;
    data.player = &ball;
    controller = &Controller(std::move(data));
    RunFrames(1);
    controller->PlayGame();
    return ball;
  }

  // The achievement as the server keeps it for Ana.
  std::optional<platform::AchievementState> StoredOnTheServer(const std::string& id) const {
    // Asks the server itself and not the client's own record, under the fixed name "Ana". It suits
    // only tests that keep the default promptAnswer.
    return test_support::StoredAchievement(test_support::GamesServiceUrl(server), "Ana", id);
  }

  // Declared before the server, which keeps its data and log in it. Members are destroyed in
  // reverse order, so the server goes first and the folder after it.
  test_support::TempFolder folder{"game-service"};
  test_support::ServerProcess server{{"--data-dir", (folder.Path() / "data").string()}, folder.Path() / "server.log"};
  // An empty value plays a player who backs out of the prompt.
  std::optional<std::string> promptAnswer = "Ana";
  std::string offeredName;
  int achievementsOpened = 0;
  int leaderboardOpened = 0;
  // Set by SignedInGame and null before that. The scene owns the controller.
  GameControllerScript* controller = nullptr;
};

TEST_F(GameServiceScriptTest, StartSignsInRemembersTheNameAndOffersItNextTime) {
  SignedIn();
  EXPECT_TRUE(log.Contains("Signed in! as Ana"));
  EXPECT_EQ(ScrambledRead(store.Store(), GameServiceScript::kPlayerNameKey), "Ana");
  GameServiceScript::Instance()->SignIn();  // signs out
  EXPECT_FALSE(GameServiceScript::Client().IsSignedIn());
  // Signing out has not forgotten the name: this second prompt is offered "Ana", where the first
  // had nothing to offer.
  GameServiceScript::Instance()->SignIn();
  RunUntilAnswered();
  EXPECT_EQ(offeredName, "Ana");
  EXPECT_TRUE(GameServiceScript::Client().IsSignedIn());
}

TEST_F(GameServiceScriptTest, AStartWithoutARememberedNameAsksNothingAndFails) {
  Script();
  RunUntilAnswered();
  // Had the prompt been asked, it would have answered "Ana" and the sign-in would have succeeded.
  EXPECT_FALSE(GameServiceScript::Client().IsSignedIn());
  EXPECT_TRUE(log.Contains("(Tallowick) Sign-in failed..."));
  EXPECT_EQ(offeredName, "");
}

TEST_F(GameServiceScriptTest, AStartSignsInAsTheRememberedPlayerWithoutAsking) {
  // Written before the script exists, because the script looks for the name when it starts. "Bo"
  // differs from the prompt's usual answer, so the log shows where the name came from.
  ScrambledWrite(store.Store(), GameServiceScript::kPlayerNameKey, "Bo");
  promptAnswer.reset();  // a prompt would fail the sign-in
  Script();
  RunUntilAnswered();
  EXPECT_TRUE(log.Contains("Signed in! as Bo"));
}

TEST_F(GameServiceScriptTest, ABackedOutPromptIsAFailedSignIn) {
  promptAnswer.reset();
  Script().SignIn();
  RunUntilAnswered();
  EXPECT_FALSE(GameServiceScript::Client().IsSignedIn());
  EXPECT_TRUE(log.Contains("(Tallowick) Sign-in failed..."));
}

struct SignedOutCase {
  std::string name;
  std::function<void(GameServiceScript&)> call;
  std::string line;  // "" for an operation that only does nothing
};

class SignedOutTest : public GameServiceScriptTest, public ::testing::WithParamInterface<SignedOutCase> {};

TEST_P(SignedOutTest, LogsItsLineAndOpensOrSendsNothing) {
  GameServiceScript& script = Script();
  RunUntilAnswered();
  // Drops the line of the failed sign-in at the start, so that the log holds only what the call
  // adds.
  log.Clear();
  GetParam().call(script);
  // Asked before another frame runs, to catch a request sent by the call itself. The frames after
  // it give a delayed one the chance to show.
  EXPECT_FALSE(GameServiceScript::Client().HasRequestsInFlight());
  RunUntilAnswered();
  if (GetParam().line.empty()) {
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  } else {
    EXPECT_EQ(log.Lines(), std::vector<std::string>{GetParam().line});
  }
  EXPECT_EQ(achievementsOpened, 0);
  EXPECT_EQ(leaderboardOpened, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignedOutTest,
    ::testing::Values(
        SignedOutCase{"show achievements", [](GameServiceScript& s) { s.ShowAchievements(); },
                      "Cannot show Achievements, not logged in"},
        SignedOutCase{"show leaderboards", [](GameServiceScript& s) { s.ShowLeaderboards(); },
                      "Cannot show leaderboard: not authenticated"},
        SignedOutCase{"out steps", [](GameServiceScript& s) { s.Update_Out_Achievement(1); }, ""},
        SignedOutCase{"goal steps", [](GameServiceScript& s) { s.Update_Goal_Achievement(3); }, ""},
        SignedOutCase{"score", [](GameServiceScript& s) { s.UpdateLeaderboards(10); }, ""}),
    test_support::CaseName());

TEST_F(GameServiceScriptTest, SignedInTheShowOperationsOpenTheirScreens) {
  GameServiceScript& script = SignedIn();
  script.ShowAchievements();
  script.ShowLeaderboards();
  EXPECT_EQ(achievementsOpened, 1);
  EXPECT_EQ(leaderboardOpened, 1);
}

// One step goes to seven achievements. It completes only Out 1x, whose unlock follows once the
// seven increases are answered, while Out 250x stands at 1 of 250.
TEST_F(GameServiceScriptTest, OneOutSendsSevenIncreasesInOrderAndUnlocksTheOneItCompletes) {
  GameServiceScript& script = SignedIn();
  // The cheer for the unlock is counted below, so a sound player has to exist before the step is
  // sent.
  Audio();
  log.Clear();
  script.Update_Out_Achievement(1);
  RunUntilAnswered();
  EXPECT_EQ(LinesStarting("Achievement "),
            (std::vector<std::string>{"Achievement Out 1x updated; update success: True",
                                      "Achievement Out 3x updated; update success: True",
                                      "Achievement Out 10x updated; update success: True",
                                      "Achievement Out 25x updated; update success: True",
                                      "Achievement Out 50x updated; update success: True",
                                      "Achievement Out 100x updated; update success: True",
                                      "Achievement Out 250x updated; update success: True",
                                      "Achievement Out 1x unlock; update success: True"}));
  EXPECT_EQ(PlayedCount("cheer"), 1u);
  const auto stored = GameServiceScript::Client().Lookup("achievement_out_250x");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->currentSteps, 1);
  EXPECT_EQ(stored->totalSteps, 250);
}

TEST_F(GameServiceScriptTest, StepsAndUnlocksAreReadBackAtTheNextSignIn) {
  GameServiceScript& script = SignedIn();
  script.Update_HandBall_Achievement(10);
  // The steps have to be answered before the sign-out that follows. Ten of them complete the 10x
  // achievement and leave the 100x one at 10.
  RunUntilAnswered();
  script.SignIn();  // out
  script.SignIn();  // in again: the service's own record
  RunUntilAnswered();
  const auto tenTimes = GameServiceScript::Client().Lookup("achievement_hand_ball_10x");
  const auto hundredTimes = GameServiceScript::Client().Lookup("achievement_hand_ball_100x");
  ASSERT_TRUE(tenTimes && hundredTimes);
  EXPECT_TRUE(tenTimes->unlocked);
  EXPECT_EQ(hundredTimes->currentSteps, 10);
  EXPECT_FALSE(hundredTimes->unlocked);
}

struct HatTrickCase {
  std::string name;
  int32_t goals;
  bool unlocks;
};

class HatTrickTest : public GameServiceScriptTest, public ::testing::WithParamInterface<HatTrickCase> {};

// The goals of one game are held against the total of 3: two send no unlock, and five unlock just
// as three do.
TEST_P(HatTrickTest, UnlocksOnlyFromItsTotal) {
  GameServiceScript& script = SignedIn();
  Audio();
  log.Clear();
  script.Unlock_OnProgressGoal_Achievement(GameServiceIds::Current().achievement_goal_hattrick, GetParam().goals);
  RunUntilAnswered();
  EXPECT_EQ(log.Contains("Achievement Hattrick unlock; update success: True"), GetParam().unlocks);
  EXPECT_EQ(PlayedCount("cheer"), GetParam().unlocks ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HatTrickTest,
                         ::testing::Values(HatTrickCase{"two goals", 2, false}, HatTrickCase{"three goals", 3, true},
                                           HatTrickCase{"five goals", 5, true}),
                         test_support::CaseName());

TEST_F(GameServiceScriptTest, AScoreIsReportedAndRankedFirst) {
  GameServiceScript& script = SignedIn();
  script.UpdateLeaderboards(17);
  RunUntilAnswered();
  EXPECT_TRUE(log.Contains("Leaderboard Goal Highscore: 17; update success: True"));
  std::optional<platform::LeaderboardPage> page;
  // The callback writes to a local variable, so the answer has to arrive before the test ends. The
  // server is new and holds no other score, which makes 17 rank first.
  GameServiceScript::Client().LoadLeaderboard([&page](std::optional<platform::LeaderboardPage> got) { page = got; });
  RunUntilAnswered();
  ASSERT_TRUE(page && page->own);
  EXPECT_EQ(page->own->rank, 1);
  EXPECT_EQ(page->own->score, 17);
}

TEST_F(GameServiceScriptTest, AnIdTheServiceDoesNotKnowIsLoggedAsAFailure) {
  GameServiceIds ids;
  ids.achievement_goal_1x = "goal_nobody_made";
  // Set before the script is created. Only the 1x id is changed, so the 25x line below shows that
  // one refused id does not hold up the rest.
  GameServiceIds::Configure(ids);
  GameServiceScript& script = SignedIn();
  log.Clear();
  script.Update_Goal_Achievement(1);
  RunUntilAnswered();
  EXPECT_TRUE(log.Contains("Achievement Goal 1x updated; update success: False"));
  EXPECT_TRUE(log.Contains("Achievement Goal 25x updated; update success: True"));
}

TEST_F(GameServiceScriptTest, ASecondScriptRemovesItselfAndLeavesItsObject) {
  // The first script keeps the instance. The second removes only itself, and its object stays.
  GameServiceScript& first = Script();
  GameServiceScript& second = Script();
  engine::Ref<engine::GameObject> secondObject(&second.Object());
  RunUntilAnswered();
  EXPECT_EQ(GameServiceScript::Instance(), &first);
  EXPECT_TRUE(secondObject);
  EXPECT_EQ(secondObject->GetComponent<GameServiceScript>(), nullptr);
}

struct GameOverCase {
  std::string name;
  int goals;
  size_t goalLines;  // "Achievement Goal ..." lines, one per goal achievement when any goal was scored
  bool hatTrick;
};

class GameOverReportTest : public GameServiceScriptTest, public ::testing::WithParamInterface<GameOverCase> {};

TEST_P(GameOverReportTest, ReportsTheGoalsTheHatTrickAndTheNewHighScore) {
  PlayerScript& ball = SignedInGame();
  for (int i = 0; i < GetParam().goals; ++i) ball.OnTriggerEnter2D(GoalTrigger());
  log.Clear();
  controller->GameOver();
  RunUntilAnswered();
  size_t goalLines = 0;
  for (const std::string& line : LinesStarting("Achievement Goal ")) {
    EXPECT_TRUE(line.ends_with("update success: True")) << line;
    // Unlock lines can begin with the same words, so only the "updated" ones are counted: five for
    // two goals as for three.
    if (line.find(" updated;") != std::string::npos) ++goalLines;
  }
  EXPECT_EQ(goalLines, GetParam().goalLines);
  EXPECT_EQ(log.Contains("Achievement Hattrick unlock; update success: True"), GetParam().hatTrick);
  // No score is stored beforehand, so a single goal is already a new high score and is reported,
  // while a game without goals reports none.
  EXPECT_EQ(log.Contains("Leaderboard Goal Highscore: " + std::to_string(GetParam().goals) + "; update success: True"),
            GetParam().goals > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameOverReportTest,
                         ::testing::Values(GameOverCase{"no goal", 0, 0, false}, GameOverCase{"two goals", 2, 5, false},
                                           GameOverCase{"three goals", 3, 5, true}),
                         test_support::CaseName());

TEST_F(GameOverReportTest, AGameLostOnTheSpikesAddsOneStepToEachOutAchievement) {
  PlayerScript& ball = SignedInGame();
  // Built by hand with only the object that was hit, so the ball's handler runs without a physics
  // step.
  engine::Collision2D spike;
  spike.gameObject = &Tagged("Spike");
  ball.OnCollisionEnter2D(spike);
  RunUntilAnswered();
  EXPECT_EQ(LinesStarting("Achievement Out ").size(), 8u) << "seven increases and the unlock of Out 1x";
  const auto threeTimes = StoredOnTheServer("achievement_out_3x");
  ASSERT_TRUE(threeTimes.has_value());
  EXPECT_EQ(threeTimes->currentSteps, 1);
}

// A finger laid on the ball in play is a hand ball; each one reaches the service as a step of
// every hand-ball achievement.
TEST_F(GameServiceScriptTest, EachHandBallInAGameAddsAStepToEveryHandBallAchievement) {
  PlayerScript& ball = SignedInGame();
  // With the camera over the origin, the middle of the view is the point where the ball was
  // placed.
  MainCamera({0, 0, -10});
  RunFrames(1);
  log.Clear();
  for (int32_t finger = 1; finger <= 2; ++finger) {
    input.InjectTouchDown(finger, {270, 480});  // the middle of the view, on the ball
    // A frame has to run between press and release for the touch to be seen as laid on the ball.
    RunFrames(1);
    input.InjectTouchUp(finger, {270, 480});
    RunUntilAnswered();
  }
  ASSERT_EQ(ball.RedCardCount(), 1) << "two hand balls, the second a red card";
  size_t updated = 0;
  for (const std::string& line : LinesStarting("Achievement Hand Ball ")) {
    EXPECT_TRUE(line.ends_with("update success: True")) << line;
    updated += line.find(" updated;") != std::string::npos;
  }
  EXPECT_EQ(updated, 10u) << "five hand-ball achievements, twice";
  for (const char* id : {"achievement_hand_ball_1x", "achievement_hand_ball_10x", "achievement_hand_ball_250x"}) {
    const auto stored = StoredOnTheServer(id);
    ASSERT_TRUE(stored.has_value()) << id;
    // After two hand balls the 1x achievement stays at 1 of 1, while the 10x and 250x ones stand
    // at 2. Only the 1x one is therefore unlocked.
    EXPECT_EQ(stored->currentSteps, std::min<int64_t>(2, stored->totalSteps)) << id << ": steps stop at the total";
    EXPECT_EQ(stored->unlocked, stored->totalSteps <= 2) << id;
  }
}

struct NameCase {
  std::string name;
  std::string id;
  std::string logName;
};

class AchievementNameTest : public ::testing::TestWithParam<NameCase> {};

// Uses a default-made table and not the configured one, so ids installed by other tests have no
// effect here.
TEST_P(AchievementNameTest, IsTheTablesName) {
  EXPECT_EQ(GameServiceIds{}.AchievementName(GetParam().id), GetParam().logName);
}

// An id that belongs to no achievement gives an empty name, and the leaderboard's id counts as
// such. The log name is not cut from the id: "achievement_goal_100_times" is logged as "Goal
// 100x".
INSTANTIATE_TEST_SUITE_P(Cases, AchievementNameTest,
                         ::testing::Values(NameCase{"empty id", "", ""}, NameCase{"unknown id", "no_such", ""},
                                           NameCase{"leaderboard", "leaderboard_goal_highscore", ""},
                                           NameCase{"goal 100", "achievement_goal_100_times", "Goal 100x"},
                                           NameCase{"out 250", "achievement_out_250x", "Out 250x"},
                                           NameCase{"hat trick", "achievement_goal_hattrick", "Hattrick"},
                                           NameCase{"hand ball 1", "achievement_hand_ball_1x", "Hand Ball 1x"}),
                         test_support::CaseName());

}  // namespace
}  // namespace game
