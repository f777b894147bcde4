/*
 * Plays single-player sessions through GameSession by clicking buttons and advancing frames, sixty
 * of which count as one second. The long test is one chain in which a stage starts from what the
 * stage before it left, so an ASSERT stops it where going on would make no sense and an EXPECT
 * only records. What the panels and texts show is compared with the controller, the room property,
 * the log and the stored coins. The short test covers quitting by key.
 */
#include <gmock/gmock.h>

#include "engine/core/runtime.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game/store/scrambled_prefs.h"
#include "support/game_session.h"
#include "platform/net/multiplayer_service.h"

namespace {

using test_support::Controller;
using test_support::GameSession;

constexpr int64_t kSecond = 60;

// Returns -1 both when there is no room and when the room has no "TL", so a comparison with 3, 2
// or 1 fails cleanly in either case.
int32_t RoomTimeLimit(GameSession& game) {
  const platform::RoomInfo* room = game.Services().Multiplayer().CurrentRoom();
  if (!room) return -1;
  const auto it = room->customProperties.find("TL");
  return it == room->customProperties.end() ? -1 : it->second.AsInt32();
}

TEST(SinglePlayerScenario, TitleTutorialCountdownIdleDeathGameOverRestartAndTitleAgain) {
  GameSession game(7);
  ASSERT_EQ(Controller().Status(), game::GameStatus::Start);
  EXPECT_TRUE(game.IsShown("TitlePanel"));

  ASSERT_TRUE(game.Click("StartButton"));
  EXPECT_TRUE(game.IsShown("GameModePanel"));
  ASSERT_TRUE(game.Click("SinglePlayerButton"));
  for (const char* line : {"Connect", "Connected", "JoinedRoom - RoomName: , Creator: "}) {
    EXPECT_TRUE(game.Log().Contains(line)) << line;
  }

  // The tutorial pages wrap around both ways; the close button waits a second.
  EXPECT_TRUE(game.IsShown("TutorialPanel"));
  const std::string firstPage = game.TextOf("TutorialPageText");
  EXPECT_EQ(firstPage.substr(0, 4), "1 / ");
  // One step left must change the text and one step right must bring the same text back. Stopping
  // at the first page instead of wrapping would fail the first of these checks.
  ASSERT_TRUE(game.Click("TutorialLeftButton"));
  const std::string lastPage = game.TextOf("TutorialPageText");
  EXPECT_NE(lastPage, firstPage);
  ASSERT_TRUE(game.Click("TutorialRightButton"));
  EXPECT_EQ(game.TextOf("TutorialPageText"), firstPage);
  EXPECT_EQ(game.Runtime().Find("CloseTutorialButton"), nullptr) << "hidden for the first second";
  game.RunFrames(kSecond);
  ASSERT_TRUE(game.Click("CloseTutorialButton"));

  // Countdown 3, 2, 1, published to the room as "TL", then play.
  EXPECT_EQ(game.TextOf("CountdownText"), "3");
  EXPECT_EQ(RoomTimeLimit(game), 3);
  game.RunFrames(kSecond);
  EXPECT_EQ(game.TextOf("CountdownText"), "2");
  EXPECT_EQ(RoomTimeLimit(game), 2);
  game.RunFrames(kSecond);
  EXPECT_EQ(game.TextOf("CountdownText"), "1");
  EXPECT_EQ(RoomTimeLimit(game), 1);
  EXPECT_EQ(Controller().Status(), game::GameStatus::Start);
  // The "1" stays for a second like the other numbers. The limit is 62 frames, two more than that
  // second, to leave room for the change of status.
  ASSERT_TRUE(game.RunUntil([] { return Controller().Status() == game::GameStatus::Play; }, kSecond + 2));
  EXPECT_TRUE(game.IsShown("PlayMenu"));

  // Nobody steers: the ball rides its land up into the spikes.
  const double playStarted = game.Runtime().Time().Time();
  // The minute is only the cap on the wait; how long the ball may live is checked by the two
  // bounds below.
  ASSERT_TRUE(game.RunUntil([] { return Controller().Status() == game::GameStatus::GameOver; }, 60 * kSecond));
  const double survived = game.Runtime().Time().Time() - playStarted;
  EXPECT_GE(survived, 15.0);
  EXPECT_LE(survived, 40.0);
  game.RunFrames(2);

  const game::PlayerScript& ball = *Controller().Player();
  EXPECT_TRUE(game.IsShown("GameOverMenu"));
  EXPECT_EQ(game.TextOf("GameOverScoreText"), std::to_string(ball.Score()));
  EXPECT_EQ(game.TextOf("GameOverCoinText"), std::to_string(ball.Coin()));
  // A negative score is expected to show as 0 here, so a score of -2 gives "0" while the text for
  // the score itself gives "-2".
  EXPECT_EQ(game.TextOf("HighScoreText"), std::to_string(std::max(0, ball.Score())));
  EXPECT_EQ(game::ScrambledReadFloat(game.Host().Prefs(), "Coin"), static_cast<float>(ball.Coin()));

  // Restart goes through the loading scene, which holds for three seconds.
  ASSERT_TRUE(game.Click("RestartButton"));
  game.RunFrames(2);
  EXPECT_TRUE(game.Log().Contains("Start Loading Main"));
  ASSERT_NE(game.Runtime().Scenes().GetSceneByName("Loading"), nullptr);
  EXPECT_EQ(game.TextOf("LoadingText").substr(0, 7), "Loading");
  // With the two frames above this makes 122 frames since the click, short of the 180 that three
  // seconds take, so the loading scene must still be there.
  game.RunFrames(2 * kSecond);
  EXPECT_NE(game.Runtime().Scenes().GetSceneByName("Loading"), nullptr) << "still holding";
  ASSERT_TRUE(game.RunUntil([&] { return game.Runtime().Scenes().GetSceneByName("Main") != nullptr; }, 3 * kSecond));
  game.RunFrames(2);
  EXPECT_TRUE(game.IsShown("TitlePanel"));
  EXPECT_EQ(Controller().Status(), game::GameStatus::Start);
}

TEST(SinglePlayerScenario, EscapeQuits) {
  GameSession game(3);
  // The key is only injected here; the frames that follow let the game read it and ask to quit.
  game.Host().GetInput().InjectKeyDown(engine::KeyCode::Escape);
  game.RunFrames(2);
  EXPECT_TRUE(game.Host().Facts().QuitRequested());
}

}  // namespace
