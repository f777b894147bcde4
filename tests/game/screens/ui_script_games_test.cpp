/*
 * Runs the menu against a games-service server process and checks that the achievement and
 * leaderboard buttons and the tint of playServiceImage follow the sign-in state. The fixture's
 * constructor points the shared GameServiceScript at its own server and the destructor resets it,
 * so a test only signs in or out and then runs a frame before looking at the screen.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/ui/ui_image.h"
#include "game/gameplay/game_service_script.h"
#include "game/screens/screen_fixture.h"
#include "support/games_device.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using testing::ScreenFixture;

// The menu's games-service buttons follow the sign-in state of a real games service.
class PlayServiceUiTest : public ScreenFixture {
 protected:
  PlayServiceUiTest() {
    GameServiceScript::Configure({.serverUrl = test_support::GamesServiceUrl(server), .timeout = std::chrono::seconds(5)});
  }
  ~PlayServiceUiTest() override { GameServiceScript::Configure({}); }

  void SignIn() { ASSERT_TRUE(test_support::SignInAndWait(GameServiceScript::Client(), "Ana")); }

  // Must stay declared before server, which takes its data directory from this path. Members are
  // destroyed in reverse order, so the folder outlives the server object.
  test_support::TempFolder folder{"play-service-ui"};
  test_support::ServerProcess server{{"--data-dir", (folder.Path() / "data").string()}};
};

TEST_F(PlayServiceUiTest, ButtonsShowAndTheTintTurnsRedOnlyWhileSignedIn) {
  Build();
  RunFrames(1);
  EXPECT_FALSE(Icon("BtnAchievement").ActiveSelf());
  EXPECT_FALSE(Icon("BtnLeaderboard").ActiveSelf());
  EXPECT_EQ(playServiceImage->Color(), engine::Color::White());

  SignIn();
  RunFrames(1);
  EXPECT_TRUE(Icon("BtnAchievement").ActiveSelf());
  EXPECT_TRUE(Icon("BtnLeaderboard").ActiveSelf());
  EXPECT_EQ(playServiceImage->Color(), (engine::Color{1, 0, 0, 1}));

  GameServiceScript::Client().SignOut();
  RunFrames(1);
  EXPECT_FALSE(Icon("BtnAchievement").ActiveSelf());
  EXPECT_EQ(playServiceImage->Color(), engine::Color::White());
}

}  // namespace
}  // namespace game
