/*
 * Tests the countdown before play, in an offline room where the fixture is master client.
 * StartCountDown shows each count on a label and publishes it as a room property;
 * RetrieveCountDown is the other side, which shows what the room holds. CountdownTest samples both
 * values around every frame, so a test can compare the whole sequence and the exact frame on which
 * play begins.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/screens/screen_fixture.h"
#include "game/screens/ui_script.h"
#include "platform/net/room_info.h"

namespace game::testing {
namespace {

// Matches the fixture's frames of 1/60 s, so 60 of them make one second of game time at time scale
// 1.
constexpr int kFramesPerSecond = 60;

class CountdownTest : public ScreenFixture {
 protected:
  // The room's "TL" now, if it holds one.
  std::optional<int32_t> PublishedCount() const {
    const platform::RoomInfo* room = network.CurrentRoom();
    const wire::NetValue* count = room ? room->Property(UIScript::TimeLimitProperties) : nullptr;
    if (!count) return std::nullopt;
    return count->AsInt32();
  }

  // Runs frames, noting "TL" and the count label whenever either changes.
  void RunAndWatch(int frames) {
    // Sampling before each frame and once after the last also catches what StartCountDown set
    // before any frame ran.
    for (int i = 0; i < frames; ++i) {
      Watch();
      RunFrames(1);
    }
    Watch();
  }

  void Watch() {
    // Repeats are dropped, so 3, 3, 2, 2, 1 is kept as 3, 2, 1. While the room holds no count,
    // nothing is noted.
    if (const auto count = PublishedCount(); count && (published.empty() || published.back() != *count)) {
      published.push_back(*count);
    }
    const std::string& label = Text("CountdownText").Text();
    if (shown.empty() || shown.back() != label) shown.push_back(label);
  }

  float RowHeight() const { return row->GetTransform().Position().y; }

  std::vector<int32_t> published;
  std::vector<std::string> shown;
};

TEST_F(CountdownTest, CountsThreeTwoOneThenStartsTheGame) {
  Build(3, 3);
  ConnectOffline();
  // Moves the row off its start height, so that finding it at 5 afterwards proves the rows were
  // laid out.
  row->GetTransform().SetPosition({0, 100, 0});

  ui->StartCountDown();

  // The first remote call runs at once offline and lays the rows out before the first count.
  EXPECT_FLOAT_EQ(RowHeight(), kStartYPos);
  EXPECT_TRUE(IsShown(Panel("CountdownPanel")));
  EXPECT_EQ(controller->Status(), GameStatus::Start);
  // Runs 179 frames, one short of three seconds; the single frame after it is the one that must
  // start play.
  RunAndWatch(3 * kFramesPerSecond - 1);
  EXPECT_EQ(controller->Status(), GameStatus::Start) << "play begins after the third second";
  RunFrames(1);

  EXPECT_EQ(controller->Status(), GameStatus::Play);
  EXPECT_EQ(published, (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(PublishedCount(), 1) << "the last count stays in the room; 0 is never published";
  EXPECT_TRUE(IsHidden(Panel("CountdownPanel")));
  EXPECT_TRUE(IsShown(Panel("PlayMenu")));
  EXPECT_TRUE(IsShown(Panel("TutorialScreen")));
}

TEST_F(CountdownTest, FromZeroTheGameStartsAtOnceWithoutACount) {
  Build(3, 0);
  ConnectOffline();
  row->GetTransform().SetPosition({0, 100, 0});

  ui->StartCountDown();

  EXPECT_FLOAT_EQ(RowHeight(), kStartYPos);
  EXPECT_EQ(controller->Status(), GameStatus::Play);
  EXPECT_EQ(PublishedCount(), std::nullopt);
  EXPECT_EQ(Text("CountdownText").Text(), "3") << "the scene-start label stays";
  EXPECT_TRUE(IsHidden(Panel("CountdownPanel")));
}

TEST_F(CountdownTest, ASecondStartWhileCountingIsIgnored) {
  Build(3, 3);
  ConnectOffline();
  ui->StartCountDown();
  // One second in, the label reads 2. A restart would put it back to 3 and need 180 more frames,
  // whereas the running countdown ends within the next 120.
  RunFrames(kFramesPerSecond);
  ASSERT_EQ(Text("CountdownText").Text(), "2");

  ui->StartCountDown();

  EXPECT_EQ(Text("CountdownText").Text(), "2");
  RunFrames(2 * kFramesPerSecond);
  EXPECT_EQ(controller->Status(), GameStatus::Play) << "neither restarted nor sped up";
}

TEST_F(CountdownTest, ANewCountdownMayFollowOneThatEnded) {
  Build(3, 1);
  ConnectOffline();
  ui->StartCountDown();
  RunFrames(kFramesPerSecond);
  ASSERT_TRUE(IsHidden(Panel("CountdownPanel")));

  ui->StartCountDown();

  EXPECT_TRUE(IsShown(Panel("CountdownPanel")));
  EXPECT_EQ(Text("CountdownText").Text(), "1");
}

TEST_F(CountdownTest, CountsGameTime) {
  Build(3, 2);
  ConnectOffline();
  runtime.Time().SetTimeScale(0.5f);
  ui->StartCountDown();

  RunFrames(kFramesPerSecond);
  EXPECT_EQ(Text("CountdownText").Text(), "2") << "a real second is half a game second";
  // At half speed the first 60 frames give 0.5 s of game time; 121 in total give 121/120 s, just
  // past the first step.
  RunFrames(kFramesPerSecond + 1);
  EXPECT_EQ(Text("CountdownText").Text(), "1");
}

TEST_F(CountdownTest, MirrorShowsThePublishedCountUntilPlayBegins) {
  Build(3, 3);
  ConnectOffline();
  ui->RetrieveCountDown();
  EXPECT_TRUE(IsShown(Panel("CountdownPanel")));
  EXPECT_EQ(Text("CountdownText").Text(), "3") << "nothing published yet";

  network.SetRoomCustomProperties({{UIScript::TimeLimitProperties, int32_t{2}}});
  RunFrames(1);
  EXPECT_EQ(Text("CountdownText").Text(), "2");

  // Text in place of a number must leave the 2 standing. Two frames run but one log line is
  // expected, so the message must not repeat with each frame.
  network.SetRoomCustomProperties({{UIScript::TimeLimitProperties, std::string("soon")}});
  RunFrames(2);
  EXPECT_EQ(Text("CountdownText").Text(), "2");
  EXPECT_EQ(log.Count("UIScript: the room property \"TL\" is not a 32-bit integer; the count stays as shown"), 1u);
}

}  // namespace
}  // namespace game::testing
