#include <gtest/gtest.h>

#include "game/gameplay/game_controller_script.h"
#include "platform/net/multiplayer_service.h"
#include "support/game_session.h"

namespace {

using test_support::Controller;
using test_support::GameSession;

constexpr int64_t kSecond = 60;

// The game as shipped, with no way to the race's server: the lobby must say so and keep its room
// buttons shut, and the failed attempt must not stand in the way of a single-player game.
TEST(LobbyScenario, WithoutTheServerTheLobbyShowsNoAndSinglePlayerStillStarts) {
  GameSession game(5);
  ASSERT_TRUE(game.Click("StartButton"));
  ASSERT_TRUE(game.Click("TwoPlayersButton"));
  EXPECT_TRUE(game.IsShown("MultiplayerPanel"));
  EXPECT_TRUE(game.IsShown("ModeMultiplayerPanel"));
  EXPECT_TRUE(game.Log().Contains("Connect"));
  game.RunFrames(3 * kSecond);

  EXPECT_EQ(game.TextOf("OnlineStatus"), "No");
  EXPECT_EQ(game.TextOf("RoomAvailableStatus"), "0");
  EXPECT_EQ(game.TextOf("PlayerAvailableStatus"), "0");
  EXPECT_FALSE(game.Click("CreateRoomButton")) << "no room can be made without a connection";
  EXPECT_FALSE(game.Click("JoinRoomButton"));
  EXPECT_FALSE(game.IsShown("WaitingRoomPanel"));

  ASSERT_TRUE(game.Click("LobbyCloseButton"));
  EXPECT_FALSE(game.IsShown("MultiplayerPanel"));
  EXPECT_TRUE(game.IsShown("GameModePanel")) << "back to the choice of mode";

  ASSERT_TRUE(game.Click("SinglePlayerButton"));
  EXPECT_TRUE(game.Log().Contains("Connected"));
  EXPECT_TRUE(game.Services().Multiplayer().InRoom()) << "the offline room of single player";
  EXPECT_TRUE(game.IsShown("TutorialPanel"));
  game.RunFrames(kSecond);
  ASSERT_TRUE(game.Click("CloseTutorialButton"));
  EXPECT_TRUE(game.RunUntil([] { return Controller().Status() == game::GameStatus::Play; }, 4 * kSecond));
}

}  // namespace
