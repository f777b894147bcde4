/*
 * Drives the game's menu screens through the shared screen fixture and checks what they show:
 * panel opacity and flags, texts, card icons, and the quit and restart requests. A test stores any
 * prefs it needs, builds the scene, then calls menu handlers or lets the ball enter named things.
 * Most displays are refreshed by a frame, so frames are run before such texts and icons are read.
 * Two parameterized suites run one body over many cases: one leaves out a piece of scene data at a
 * time and reads the log, the other ends a game against a stored high score.
 */
#include "game/screens/ui_script.h"

#include <gtest/gtest.h>
#include <spdlog/fmt/fmt.h>

#include <ostream>
#include <string>
#include <utility>

#include "engine/input/key_code.h"
#include "game/store/scrambled_prefs.h"
#include "game/screens/screen_fixture.h"
#include "support/test_name.h"

namespace game::testing {
namespace {

using UIScriptTest = ScreenFixture;

TEST_F(UIScriptTest, SetPanelSetsOpacityInteractableAndBlockingTogether) {
  Build();
  engine::UiGroup& panel = Panel("AboutPanel");
  struct Case {
    bool isShow;
    float alpha;
    bool flags;
  };
  for (const Case& c : {Case{true, 1, true}, Case{false, 0, false}}) {
    // Start from the opposite of what is asked, so each flag must be written.
    panel.SetAlpha(1 - c.alpha);
    // For the show case the panel starts at alpha 0 with both flags false, for the hide case at
    // alpha 1 with both true. SetPanel has to write all three values in each pass to get through.
    panel.SetInteractable(!c.flags);
    panel.SetBlocksRaycasts(!c.flags);

    ui->SetPanel(&panel, c.isShow);

    EXPECT_EQ(panel.Alpha(), c.alpha) << "isShow " << c.isShow;
    EXPECT_EQ(panel.Interactable(), c.flags) << "isShow " << c.isShow;
    EXPECT_EQ(panel.BlocksRaycasts(), c.flags) << "isShow " << c.isShow;
    EXPECT_TRUE(panel.Object().ActiveSelf()) << "a hidden panel's children keep running";
  }
}

TEST_F(UIScriptTest, SceneStartShowsTheTitleAndNothingElse) {
  // Fetched and changed before Build, so that 0.5 is already in place when the controller wakes.
  // It is neither shown nor hidden, so a write of 0 or 1 during the start would be noticed at the
  // end.
  engine::UiGroup& tips = Panel("TutorialScreen");
  tips.SetAlpha(0.5f);  // the scene's own start state, which the controller leaves alone
  Build();

  for (const char* shown : {"MainMenu", "TitlePanel"}) EXPECT_TRUE(IsShown(Panel(shown))) << shown;
  for (const char* hidden :
       {"PlayMenu", "GameModePanel", "GameoverMenu", "TutorialPanel", "AboutPanel", "CountdownPanel", "ShopMenu",
        "DailyChallengePanel", "MultiplayerPanel", "RoomlistPanel", "WaitingRoomPanel"}) {
    EXPECT_TRUE(IsHidden(Panel(hidden))) << hidden;
  }
  // Icons are judged by their active switch, whereas SetPanel hides a panel without deactivating
  // its object.
  for (const char* off : {"ImgIsBeatHighArrow", "NewRecordSign", "YellowCard0", "YellowCard1", "RedCard",
                          "CloseButton_Tutorial", "BtnCoinPrice"}) {
    EXPECT_FALSE(Icon(off).ActiveSelf()) << off;
  }
  EXPECT_EQ(tips.Alpha(), 0.5f);
  EXPECT_EQ(Text("TxtVersion").Text(), fmt::format("v{}", facts.Version()));
  EXPECT_EQ(Text("CountdownText").Text(), "3");
  EXPECT_FALSE(log.ContainsSubstring("UIScript: ")) << "the fixture gives every piece of scene data";
}

// One field of the scene data left out (or, for a list, one entry of it empty).
struct LeftOutCase {
  // Serves twice: as the end of the expected log line and, cut at the first space, as the name of
  // the test case.
  const char* field;
  // Edits the data in place. A plain function pointer is enough because the lambdas below capture
  // nothing.
  void (*leaveOut)(UIScript::SceneData& data);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LeftOutCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const LeftOutCase& c, std::ostream* out) { *out << c.field << " left out"; }

class UIScriptLeftOutTest : public ScreenFixture, public ::testing::WithParamInterface<LeftOutCase> {};

TEST_P(UIScriptLeftOutTest, WakingNamesTheMissingFieldOnceAndNothingElse) {
  UIScript::SceneData screens = ScreenData();
  // The field has to go before BuildWith, since the report is made while the controller wakes.
  GetParam().leaveOut(screens);
  BuildWith(std::move(screens));
  // The frames give a report that is wrongly repeated per frame the chance to appear; the count
  // below must still be 1.
  RunFrames(2);

  EXPECT_EQ(log.Count(fmt::format("UIScript: the scene gives no {}", GetParam().field)), 1u);
  size_t reports = 0;
  // Each match adds 1, as a bool converts to 0 or 1. Searching by prefix also catches reports that
  // name some other field, which the exact count above would miss.
  for (const std::string& line : log.Lines()) reports += line.starts_with("UIScript: the scene gives no");
  EXPECT_EQ(reports, 1u);
}

// The cases down to waitingRoom_Multiplayer reset their field whole. The last three break a list
// instead: an empty yellow card is added, the last tutorial picture becomes null, and one text is
// removed so that texts and pictures no longer pair up.
INSTANTIATE_TEST_SUITE_P(
    ShopDailyAndLists, UIScriptLeftOutTest,
    ::testing::Values(LeftOutCase{"shopMenu", [](UIScript::SceneData& d) { d.shopMenu = {}; }},
                      LeftOutCase{"txtShopCoin", [](UIScript::SceneData& d) { d.txtShopCoin = {}; }},
                      LeftOutCase{"txt_CoinPrice", [](UIScript::SceneData& d) { d.txt_CoinPrice = {}; }},
                      LeftOutCase{"txt_BuyValidation", [](UIScript::SceneData& d) { d.txt_BuyValidation = {}; }},
                      LeftOutCase{"btnCoinPrice", [](UIScript::SceneData& d) { d.btnCoinPrice = {}; }},
                      LeftOutCase{"imgBall", [](UIScript::SceneData& d) { d.imgBall = {}; }},
                      LeftOutCase{"dailyChallengePanel", [](UIScript::SceneData& d) { d.dailyChallengePanel = {}; }},
                      LeftOutCase{"objChallengeBtn", [](UIScript::SceneData& d) { d.objChallengeBtn = nullptr; }},
                      LeftOutCase{"contentDailyChallenge",
                                  [](UIScript::SceneData& d) { d.contentDailyChallenge = {}; }},
                      LeftOutCase{"pausePanel", [](UIScript::SceneData& d) { d.pausePanel = {}; }},
                      LeftOutCase{"btnAchievement", [](UIScript::SceneData& d) { d.btnAchievement = {}; }},
                      LeftOutCase{"btnLeaderboard", [](UIScript::SceneData& d) { d.btnLeaderboard = {}; }},
                      LeftOutCase{"imgBtnPlayStore", [](UIScript::SceneData& d) { d.imgBtnPlayStore = {}; }},
                      LeftOutCase{"multiplayerPanel", [](UIScript::SceneData& d) { d.multiplayerPanel = {}; }},
                      LeftOutCase{"content_Roomlist", [](UIScript::SceneData& d) { d.content_Roomlist = {}; }},
                      LeftOutCase{"roomnameBtn", [](UIScript::SceneData& d) { d.roomnameBtn = nullptr; }},
                      LeftOutCase{"waitingRoom_Multiplayer",
                                  [](UIScript::SceneData& d) { d.waitingRoom_Multiplayer = {}; }},
                      LeftOutCase{"yellowCard", [](UIScript::SceneData& d) { d.yellowCard.emplace_back(); }},
                      LeftOutCase{"tutoriaList", [](UIScript::SceneData& d) { d.tutoriaList.back() = nullptr; }},
                      LeftOutCase{"tutorialImageTextList_Tutorial (one text per picture)",
                                  [](UIScript::SceneData& d) { d.tutorialImageTextList_Tutorial.pop_back(); }}),
    [](const ::testing::TestParamInfo<LeftOutCase>& info) {
      std::string name = info.param.field;
      // Test names may not contain spaces or brackets, so "tutorialImageTextList_Tutorial (one
      // text per picture)" is cut to its first word. For a field with no space, find gives npos
      // and substr keeps the whole name.
      return name.substr(0, name.find(' '));
    });

TEST_F(UIScriptTest, MenuHandlersSwitchTheirPanels) {
  Build();
  ui->StartGame();
  EXPECT_TRUE(IsHidden(Panel("TitlePanel")));
  EXPECT_TRUE(IsShown(Panel("GameModePanel")));
  // StartGame only swaps the title for the game mode panel; the main menu has to stay shown
  // throughout.
  EXPECT_TRUE(IsShown(Panel("MainMenu")));

  ui->Click_BtnAbout();
  EXPECT_TRUE(IsShown(Panel("AboutPanel")));
  ui->ClickHome_About();
  EXPECT_TRUE(IsHidden(Panel("AboutPanel")));
}

TEST_F(UIScriptTest, DisplayTextsFollowTheBallEveryFrame) {
  // Stored before Build, so the value is there when the game first reads it. The two goals below
  // stay under 7, so the high score text must show the stored number and not the current score.
  ScrambledWrite(*store, GameControllerScript::kHighScoreKey, "7");
  Build();
  ConnectOffline();
  controller->PlayGame();
  BallEnters("Goal");
  BallEnters("Goal");
  BallEnters("Coin");
  // One frame is enough to bring the counts into the texts. Score and coins each appear in two
  // texts, one for play and one for the game over menu, and both must follow.
  RunFrames(1);

  EXPECT_EQ(Text("TxtScore").Text(), "2");
  EXPECT_EQ(Text("TxtGameoverScore").Text(), "2");
  EXPECT_EQ(Text("TxtCoin").Text(), "1");
  EXPECT_EQ(Text("TxtGameOverCoin").Text(), "1");
  EXPECT_EQ(Text("TxtHighScore").Text(), "7");
}

TEST_F(UIScriptTest, CardIconsFollowTheBallsCards) {
  Build();
  ConnectOffline();
  controller->PlayGame();

  BallEnters("YellowCard");
  RunFrames(1);
  EXPECT_TRUE(yellowCards[0]->ActiveSelf());
  EXPECT_FALSE(yellowCards[1]->ActiveSelf());
  EXPECT_FALSE(Icon("RedCard").ActiveSelf());

  BallEnters("YellowCard");  // the second yellow is a red card
  RunFrames(1);
  EXPECT_TRUE(yellowCards[0]->ActiveSelf());
  EXPECT_TRUE(yellowCards[1]->ActiveSelf());
  EXPECT_TRUE(Icon("RedCard").ActiveSelf());

  // At 60 frames a second, 60 frames make up the freeze and the 61st carries the test past its
  // edge.
  RunFrames(61);  // the freeze (1 s by default) ends and clears both counts
  EXPECT_FALSE(yellowCards[0]->ActiveSelf());
  EXPECT_FALSE(yellowCards[1]->ActiveSelf());
  EXPECT_FALSE(Icon("RedCard").ActiveSelf());
}

TEST_F(UIScriptTest, MoreYellowCardsThanIconsShowEveryIcon) {
  // The last argument leaves the scene with a single yellow card icon while the ball collects two
  // cards. Lighting icons by card count alone would run past the end of the list, so only
  // yellowCards[0] is read below.
  Build(3, 3, 1);
  ConnectOffline();
  controller->PlayGame();
  BallEnters("YellowCard");
  BallEnters("YellowCard");
  RunFrames(1);
  EXPECT_TRUE(yellowCards[0]->ActiveSelf());
  EXPECT_TRUE(Icon("RedCard").ActiveSelf());
}

TEST_F(UIScriptTest, AHeldSteeringButtonSteersOncePerFrameUntilReleased) {
  Build();
  ui->TurnRight();
  RunFrames(5);
  // The press itself logs nothing: five frames give exactly five lines, so steering happens in the
  // frame and not in the handler.
  EXPECT_EQ(log.Count("Press Right"), 5u);

  ui->StopTurn();
  RunFrames(3);
  // Still the 5 from before, so the three frames after the release added none.
  EXPECT_EQ(log.Count("Press Right"), 5u);

  ui->TurnLeft();
  RunFrames(2);
  controller->GameOver();  // the end of a game lets go of a held button
  RunFrames(3);
  // Two frames were held before the game ended; the three after it must not add to them.
  EXPECT_EQ(log.Count("Press Left"), 2u);
}

TEST_F(UIScriptTest, EscapeQuitsFromAnyPanel) {
  Build();
  RunFrames(2);
  // Shows that frames without the key request nothing, so the quit below can only come from what
  // follows.
  ASSERT_FALSE(facts.QuitRequested());

  ConnectOffline();
  // Called directly to enter play without running the countdown first.
  ui->Call_PostCountdown_RPC();  // playing
  // The key has to be injected before the frame that is to read it.
  input.InjectKeyDown(engine::KeyCode::Escape);
  RunFrames(1);

  EXPECT_TRUE(facts.QuitRequested());
}

TEST_F(UIScriptTest, EscapeQuitsFromTheTitle) {
  Build();
  input.InjectKeyDown(engine::KeyCode::Escape);
  RunFrames(1);
  EXPECT_TRUE(facts.QuitRequested());
}

// The high score stored before the game against the goals of this game.
struct GameOverCase {
  const char* name;
  const char* storedHighScore;
  int goals;
  // The larger of the stored score and this game's goals, as text.
  const char* shownHighScore;
  bool newRecord;
};

void PrintTo(const GameOverCase& c, std::ostream* out) {
  *out << "high score " << c.storedHighScore << ", " << c.goals << " goals";
}

class GameOverMenuTest : public ScreenFixture, public ::testing::WithParamInterface<GameOverCase> {};

// With "2" stored, 2 goals only tie, so the text stays "2" and both record signs stay off. With 3
// goals the text becomes "3" and both signs come on.
TEST_P(GameOverMenuTest, ShowsTheGameAndTheNewRecordOnlyWhenTheHighScoreWasStrictlyBeaten) {
  const GameOverCase& c = GetParam();
  ScrambledWrite(*store, GameControllerScript::kHighScoreKey, c.storedHighScore);
  Build();
  ConnectOffline();
  ui->Call_PostCountdown_RPC();
  for (int i = 0; i < c.goals; ++i) BallEnters("Goal");
  // Every case collects one coin, so the coin text must read "1" whatever the number of goals.
  BallEnters("Coin");

  controller->GameOver();
  RunFrames(1);

  EXPECT_TRUE(IsShown(Panel("GameoverMenu")));
  EXPECT_TRUE(IsHidden(Panel("PlayMenu")));
  EXPECT_TRUE(IsHidden(Panel("TutorialScreen")));
  EXPECT_EQ(Text("TxtGameoverScore").Text(), std::to_string(c.goals));
  EXPECT_EQ(Text("TxtHighScore").Text(), c.shownHighScore);
  EXPECT_EQ(Text("TxtGameOverCoin").Text(), "1");
  EXPECT_EQ(Icon("NewRecordSign").ActiveSelf(), c.newRecord);
  EXPECT_EQ(Icon("ImgIsBeatHighArrow").ActiveSelf(), c.newRecord);
}

INSTANTIATE_TEST_SUITE_P(HighScores, GameOverMenuTest,
                         ::testing::Values(GameOverCase{"BelowTheHighScore", "2", 1, "2", false},
                                           GameOverCase{"EqualToTheHighScore", "2", 2, "2", false},
                                           GameOverCase{"AboveTheHighScore", "2", 3, "3", true},
                                           GameOverCase{"NoGoalsOnNoHighScore", "0", 0, "0", false}),
                         test_support::CaseName());

TEST_F(UIScriptTest, TheDoubleCoinButtonStaysOffOncePaid) {
  Build();
  // Without this check the test would also pass for a button that was never on.
  ASSERT_TRUE(doubleCoin->Interactable());
  controller->GetDoubleCoin();
  // Several frames run so that a refresh that switched the button back on would be caught.
  RunFrames(3);
  EXPECT_FALSE(doubleCoin->Interactable());
}

TEST_F(UIScriptTest, RestartDisconnectsAndReloadsThroughTheLoadingScene) {
  runtime.Scenes().Register("Main", [](engine::Scene&) {});
  runtime.Scenes().Register("Loading", [](engine::Scene& loading) { loading.CreateObject("LoadingMarker"); });
  Build();
  // Puts the player into an offline room first, so that Restart has a connection to end.
  ui->Click_SingleplayerButton();
  ASSERT_TRUE(network.InRoom());

  ui->Restart();
  // The connection has to be gone as soon as Restart returns, while the scene change is only
  // checked after the next frame.
  EXPECT_FALSE(network.IsConnected());
  RunFrames(1);

  ASSERT_NE(runtime.Scenes().ActiveScene(), nullptr);
  EXPECT_EQ(runtime.Scenes().ActiveScene()->Name(), "Loading");
  EXPECT_EQ(runtime.Scenes().GetSceneByName("Main"), nullptr) << "every open scene is replaced";
}

}  // namespace
}  // namespace game::testing
