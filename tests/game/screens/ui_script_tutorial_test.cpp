/*
 * Checks the tutorial's paging, its delayed close button and its place between the main menu and
 * the countdown. The singleplayer button connects offline and opens the first page, and closing
 * the tutorial starts the countdown. Pages are counted from 0 for texts and pictures but shown
 * from 1, so page 0 of 4 reads "1 / 4".
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "game/screens/screen_fixture.h"
#include "game/screens/ui_script.h"
#include "support/test_name.h"

namespace game::testing {
namespace {

using TutorialTest = ScreenFixture;

// Turns the delays into frame counts; the tests rely on each fixture frame lasting 1/60 s.
constexpr int kFramesPerSecond = 60;

TEST_F(TutorialTest, OpensAtTheFirstPage) {
  Build(4);
  ui->ShowTutorial();

  EXPECT_TRUE(IsShown(Panel("TutorialPanel")));
  EXPECT_EQ(Text("InfoText_Tutorial").Text(), "1 / 4");
  EXPECT_EQ(Text("TextTutorial_Tutorial").Text(), "Page text 0");
  EXPECT_EQ(tutorialPicture->GetSprite(), pictures[0]);
}

struct PagingCase {
  const char* name;
  int32_t pages;
  int32_t rightClicks;  // negative: left clicks
  // Counted from 0, unlike the number shown on screen.
  int32_t expectedPage;
};

void PrintTo(const PagingCase& c, std::ostream* out) {
  *out << c.pages << " pages, " << c.rightClicks << " clicks right";
}

class TutorialPagingTest : public ScreenFixture, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(TutorialPagingTest, ArrowsWrapAround) {
  const PagingCase& c = GetParam();
  Build(c.pages);
  ui->ShowTutorial();
  // The size of rightClicks gives the number of clicks and its sign the arrow. With 4 pages, -2
  // means two left clicks: from page 0 to 3, then to 2.
  for (int i = 0; i < std::abs(c.rightClicks); ++i) {
    if (c.rightClicks > 0) {
      ui->ClickRight_Tutorial();
    } else {
      ui->ClickLeft_Tutorial();
    }
  }

  EXPECT_EQ(Text("InfoText_Tutorial").Text(),
            std::to_string(c.expectedPage + 1) + " / " + std::to_string(c.pages));
  EXPECT_EQ(Text("TextTutorial_Tutorial").Text(), "Page text " + std::to_string(c.expectedPage));
  // Text and picture are both checked, so a page that changed only one of them would fail.
  EXPECT_EQ(tutorialPicture->GetSprite(), pictures[c.expectedPage]);
}

INSTANTIATE_TEST_SUITE_P(Pages, TutorialPagingTest,
                         ::testing::Values(PagingCase{"OneStepRight", 4, 1, 1},
                                           PagingCase{"RightFromTheLastToTheFirst", 4, 4, 0},
                                           PagingCase{"LeftFromTheFirstToTheLast", 4, -1, 3},
                                           PagingCase{"LeftOnPastTheWrap", 4, -2, 2},
                                           PagingCase{"SinglePageStaysRight", 1, 1, 0},
                                           PagingCase{"SinglePageStaysLeft", 1, -1, 0}),
                         test_support::CaseName());

TEST_F(TutorialTest, ChangeTutorialClampsByWrapping) {
  Build(3);
  ui->ShowTutorial();
  // An index past the end goes to the first page, not to the remainder: 7 with 3 pages shows "1 /
  // 3", where 7 modulo 3 would give "2 / 3". Likewise, any index below 0, such as -5, goes to the
  // last page.
  ui->ChangeTutorial(7);
  EXPECT_EQ(Text("InfoText_Tutorial").Text(), "1 / 3");
  ui->ChangeTutorial(-5);
  EXPECT_EQ(Text("InfoText_Tutorial").Text(), "3 / 3");
}

TEST_F(TutorialTest, CloseButtonAppearsOneSecondOfRealTimeAfterOpening) {
  Build();
  runtime.Time().SetTimeScale(0);  // the delay runs in real time, paused game or not
  ui->ShowTutorial();

  // After 59 frames the second is not yet over; the 60th completes it.
  RunFrames(kFramesPerSecond - 1);
  EXPECT_FALSE(Icon("CloseButton_Tutorial").ActiveSelf());
  RunFrames(1);
  EXPECT_TRUE(Icon("CloseButton_Tutorial").ActiveSelf());
}

TEST_F(TutorialTest, OpeningAgainRestartsTheDelay) {
  Build();
  ui->ShowTutorial();
  // Half of the first delay passes before the second opening. If that delay kept running, the
  // button would appear 30 frames later, well inside the 59 checked below.
  RunFrames(kFramesPerSecond / 2);
  ui->ShowTutorial();

  RunFrames(kFramesPerSecond - 1);
  EXPECT_FALSE(Icon("CloseButton_Tutorial").ActiveSelf());
  RunFrames(1);
  EXPECT_TRUE(Icon("CloseButton_Tutorial").ActiveSelf());
}

TEST_F(TutorialTest, SingleplayerButtonOpensTheTutorialAndConnectsOffline) {
  Build(2);
  ui->StartGame();
  ui->Click_SingleplayerButton();

  EXPECT_TRUE(IsHidden(Panel("MainMenu")));
  EXPECT_TRUE(IsShown(Panel("TutorialPanel")));
  EXPECT_EQ(Text("InfoText_Tutorial").Text(), "1 / 2");
  EXPECT_TRUE(network.OfflineMode());
  EXPECT_TRUE(network.InRoom());
  EXPECT_TRUE(network.IsMasterClient());
}

TEST_F(TutorialTest, ClosingSwitchesTheTutorialOffAndStartsTheCountdown) {
  Build();
  ConnectOffline();
  ui->ShowTutorial();
  // Lets the close button's delay run out before the tutorial is closed.
  RunFrames(kFramesPerSecond);

  ui->ClickClose_Tutorial();

  // Closing deactivates the whole object, which SetPanel alone does not do when it hides a panel.
  EXPECT_FALSE(Panel("TutorialPanel").Object().ActiveSelf());
  EXPECT_TRUE(IsShown(Panel("CountdownPanel")));
  EXPECT_EQ(Text("CountdownText").Text(), "3");
}

}  // namespace
}  // namespace game::testing
