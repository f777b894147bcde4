#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_rect.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/game_service_ids.h"
#include "game/gameplay/game_service_script.h"
#include "game/gameplay/player_script.h"
#include "game/scenes/ui/games_screens.h"
#include "platform/games/games_client.h"
#include "support/game_session.h"
#include "support/games_device.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace {

using test_support::Controller;
using test_support::GameSession;

constexpr int64_t kSecond = 60;
// A seed on which the autopilot scores three goals, a hat-trick, in four minutes of play.
constexpr uint64_t kScoringSeed = 10;

bool NothingInFlight() { return !game::GameServiceScript::Client().HasRequestsInFlight(); }

// Signed in through the title's button and dialog, a whole game played by the autopilot; its goals
// reach the server at full time, and the achievements screen, opened from the title again, shows them.
TEST(GamesServiceScenario, TheGoalsOfASignedInGameShowOnTheAchievementsScreen) {
  test_support::TempFolder folder{"games-scenario"};
  test_support::ServerProcess server{{"--data-dir", (folder.Path() / "server").string()}, folder.Path() / "server.log"};
  const std::string serverUrl = test_support::GamesServiceUrl(server);
  GameSession game({.seed = kScoringSeed, .environment = {{"PLUNKFIELD_GAMES_SERVER_URL", serverUrl}}});
  ASSERT_TRUE(game.RunUntilAnswered(NothingInFlight));
  ASSERT_FALSE(game::GameServiceScript::Client().IsSignedIn()) << "nobody signed in on this device yet";
  EXPECT_FALSE(game.IsShown("AchievementButton"));

  ASSERT_TRUE(game.Click("PlayServiceButton"));
  ASSERT_TRUE(game.IsShown("SignInPanel"));
  const std::string player = game.TextOf("SignInName");
  ASSERT_FALSE(player.empty());
  ASSERT_TRUE(game.Click("SignInAcceptButton"));
  ASSERT_TRUE(game.RunUntilAnswered([] { return game::GameServiceScript::Client().IsSignedIn(); }));
  EXPECT_EQ(game::GameServiceScript::Client().UserName(), player);

  ASSERT_TRUE(game.StartBotGame());
  ASSERT_TRUE(game.RunUntil([] { return Controller().Status() == game::GameStatus::GameOver; }, 600 * kSecond));
  // The autopilot is done: the menus are the test's again.
  if (engine::GameObject* bot = game.Runtime().Find("Bot")) game.Runtime().Destroy(*bot);
  const int32_t goals = Controller().Player()->Score();
  ASSERT_GE(goals, 3) << "the seed's game scores a hat-trick";
  ASSERT_TRUE(game.RunUntilAnswered(NothingInFlight));
  const auto goalsStored = test_support::StoredAchievement(serverUrl, player, "achievement_goal_25x");
  ASSERT_TRUE(goalsStored.has_value());
  EXPECT_EQ(goalsStored->currentSteps, std::min(goals, 25));

  // Back to the title through the loading scene, still signed in.
  ASSERT_TRUE(game.Click("RestartButton"));
  ASSERT_TRUE(game.RunUntil([&] { return game.IsShown("TitlePanel") && Controller().Status() == game::GameStatus::Start; },
                            10 * kSecond));
  game.RunFrames(2);
  ASSERT_TRUE(game.Click("AchievementButton"));
  ASSERT_TRUE(game.IsShown("AchievementsPanel"));
  ASSERT_TRUE(game.RunUntilAnswered(NothingInFlight));

  const auto* screens = game.Runtime().FindObjectOfType<game::GamesScreens>();
  ASSERT_NE(screens, nullptr);
  const std::vector<game::AchievementRow>& shown = screens->ShownAchievements();
  ASSERT_EQ(shown.size(), 18u);
  for (size_t i = 0; i < 5; ++i) {  // the goal achievements come first, as the ids' table has them
    SCOPED_TRACE(shown[i].name);
    EXPECT_EQ(shown[i].name.substr(0, 5), "Goal ");
    EXPECT_EQ(shown[i].currentSteps, std::min<int64_t>(goals, shown[i].totalSteps));
    EXPECT_EQ(game.TextOf("AchievementSteps" + std::to_string(i)), shown[i].Steps());
    EXPECT_EQ(shown[i].unlocked, goals >= shown[i].totalSteps);
  }
  EXPECT_EQ(game.TextOf("AchievementName1"), "Goal 25x");
  EXPECT_EQ(game.TextOf("AchievementSteps1"), std::to_string(goals) + "/25");
  // Goal 25x's bar is filled by its share of the steps.
  engine::GameObject* goal25Row = game.Runtime().Find("AchievementRow1");
  ASSERT_NE(goal25Row, nullptr);
  const engine::Transform* bar = goal25Row->GetTransform().Find("Bar");
  const engine::Transform* fill = goal25Row->GetTransform().Find("BarFill");
  ASSERT_TRUE(bar && fill);
  EXPECT_FLOAT_EQ(fill->Object().GetComponent<engine::UiRect>()->Size().x,
                  bar->Object().GetComponent<engine::UiRect>()->Size().x * static_cast<float>(goals) / 25);
  EXPECT_TRUE(game.IsShown("AchievementUnlocked0")) << "Goal 1x";
  EXPECT_FALSE(game.Runtime().Find("AchievementUnlocked1")) << "Goal 25x: its mark stays hidden";
  const auto hatTrick = std::ranges::find(shown, std::string("Hattrick"), &game::AchievementRow::name);
  ASSERT_NE(hatTrick, shown.end());
  EXPECT_TRUE(hatTrick->unlocked);
}

}  // namespace
