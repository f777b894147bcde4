#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/ui/ui_image.h"
#include "game/gameplay/game_service_script.h"
#include "game/screens/screen_fixture.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using testing::ScreenFixture;

// The menu's games-service buttons follow the sign-in state of a real games service.
class PlayServiceUiTest : public ScreenFixture {
 protected:
  PlayServiceUiTest() {
    const std::string url = server.Url("/");
    GameServiceScript::Configure({.serverUrl = url.substr(0, url.size() - 1), .timeout = std::chrono::seconds(5)});
  }
  ~PlayServiceUiTest() override { GameServiceScript::Configure({}); }

  void SignIn() {
    platform::GamesClient& client = GameServiceScript::Client();
    bool answered = false;
    client.SignIn("Ana", [&answered](bool) { answered = true; });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answered && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      client.Poll();
    }
    ASSERT_TRUE(client.IsSignedIn());
  }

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
