/*
 * Checks the scripts that drive the app, first as text and then in running frames. The parse tests
 * turn lines into ScriptCommands and compare error messages, which begin with the source name and
 * line number. The run tests hand parsed commands to a ScriptRunner on a real Runtime with an
 * offscreen renderer, then step frames until the app is asked to quit or a limit is reached. The
 * outcome is read from the runner, the app facts, the log and the saved picture.
 */
#include <SDL_image.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/app/app_facts.h"
#include "engine/app/frame_loop.h"
#include "engine/app/script/script_command.h"
#include "engine/app/script/script_runner.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace {

using Kind = engine::ScriptCommand::Kind;

TEST(ScriptParseTest, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
  const auto commands = engine::ParseScript(
      "# demo\n\nwait 30\nwait 1.5s\nclick StartButton\npress A\nhold D\nrelease D\n"
      "touch 270 480\ntouchdown 1 2\ntouchup 1 2\nshot title.png\nexpect Connected\n"
      "expect-within 90 JoinedRoom - RoomName: , Creator: \nunfocus\nfocus\nquit\n",
      "demo.txt");
  // Has to be an assertion: the checks below index up to 14 and would read past the end of a
  // shorter list.
  ASSERT_EQ(commands.size(), 15u);
  EXPECT_EQ(commands[0].kind, Kind::WaitFrames);
  EXPECT_EQ(commands[0].frames, 30);
  EXPECT_EQ(commands[0].line, 3);
  // The trailing "s" turns the count of frames into a time in seconds.
  EXPECT_EQ(commands[1].kind, Kind::WaitSeconds);
  EXPECT_DOUBLE_EQ(commands[1].seconds, 1.5);
  EXPECT_EQ(commands[2].text, "StartButton");
  EXPECT_EQ(commands[3].key, engine::KeyCode::A);
  EXPECT_EQ(commands[6].point, (engine::Vec2{270, 480}));
  EXPECT_EQ(commands[9].text, "title.png");
  // A plain "expect" gives no count and gets the default number of frames.
  EXPECT_EQ(commands[10].frames, engine::kDefaultExpectFrames);
  EXPECT_EQ(commands[11].frames, 90);
  EXPECT_EQ(commands[11].text, "JoinedRoom - RoomName: , Creator:") << "trailing blanks are trimmed";
  EXPECT_EQ(commands[12].kind, Kind::Unfocus);
  EXPECT_EQ(commands[13].kind, Kind::Focus);
  EXPECT_EQ(commands[14].kind, Kind::Quit);
}

TEST(ScriptParseTest, BadLinesNameTheFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"jump 3", "s.txt:1: unknown command 'jump'"},
      {"wait\n", "s.txt:1: 'wait' needs an argument"},
      {"\nwait ten", "s.txt:2: 'ten' is not a whole number of frames"},
      {"wait -2s", "s.txt:1: a wait cannot be negative"},
      {"press Hyper", "s.txt:1: unknown key 'Hyper'"},
      {"touch 12", "s.txt:1: expected two numbers: X Y"},
      {"shot ../escape.png", "s.txt:1: '../escape.png' must be a plain file name ending in .png"},
      {"shot /tmp/x.png", "s.txt:1: '/tmp/x.png' must be a plain file name ending in .png"},
      {"shot notes.txt", "s.txt:1: 'notes.txt' must be a plain file name ending in .png"},
      {"quit now", "s.txt:1: 'quit' takes no argument"},
      {"unfocus 3", "s.txt:1: 'unfocus' takes no argument"},
  };
  for (const auto& c : cases) {
    try {
      engine::ParseScript(c.text, "s.txt");
      // Reached only when nothing was thrown. It records the failure and lets the loop go on to
      // the remaining cases.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::ScriptError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// Numbers a wait or a touch cannot use: a non-finite or negative one would never end or points
// nowhere, and a count past the limit would overflow the frame counter.
struct RefusedNumber {
  const char* name;
  const char* line;
  const char* message;
};

// Makes gtest print the case name instead of the raw struct.
void PrintTo(const RefusedNumber& number, std::ostream* out) { *out << number.name; }

class ScriptRefusedNumberTest : public ::testing::TestWithParam<RefusedNumber> {};

TEST_P(ScriptRefusedNumberTest, IsAnErrorWithTheFileAndLine) {
  try {
    engine::ParseScript(std::string("wait 1\n") + GetParam().line, "n.txt");
    ADD_FAILURE() << "accepted: " << GetParam().line;
  } catch (const engine::ScriptError& error) {
    EXPECT_EQ(std::string(error.what()), std::string("n.txt:2: ") + GetParam().message);
  }
}

// "wait nans" is the number "nan" with the seconds suffix, which is why the message quotes "nan".
// 1e39 is over the largest float, about 3.4e38, so it is refused as not a number.
// 9223372036854775807 still fits an int64_t and is stopped by the frame limit, while
// 9223372036854775808 does not fit and is not read as a whole number.
INSTANTIATE_TEST_SUITE_P(
    Script, ScriptRefusedNumberTest,
    ::testing::Values(
        RefusedNumber{"NanSeconds", "wait nans", "'nan' is not a finite number"},
        RefusedNumber{"NanSecondsInCapitals", "wait NaNs", "'NaN' is not a finite number"},
        RefusedNumber{"InfiniteSeconds", "wait infs", "'inf' is not a finite number"},
        RefusedNumber{"InfinitySpelledOut", "wait infinitys", "'infinity' is not a finite number"},
        RefusedNumber{"NegativeInfiniteSeconds", "wait -infs", "'-inf' is not a finite number"},
        RefusedNumber{"SecondsBeyondAFloat", "wait 1e39s", "'1e39' is not a number"},
        RefusedNumber{"NegativeSeconds", "wait -0.5s", "a wait cannot be negative"},
        RefusedNumber{"NanFrames", "wait nan", "'nan' is not a whole number of frames"},
        RefusedNumber{"InfiniteFrames", "wait inf", "'inf' is not a whole number of frames"},
        RefusedNumber{"NegativeFrames", "wait -1", "'-1' is not a whole number of frames"},
        RefusedNumber{"FramesPastTheLimit", "wait 1000000000001", "'1000000000001' is more than 1000000000000 frames"},
        RefusedNumber{"FramesPastInt64", "wait 9223372036854775808",
                      "'9223372036854775808' is not a whole number of frames"},
        RefusedNumber{"ExpectWithinPastTheLimit", "expect-within 9223372036854775807 Hello",
                      "'9223372036854775807' is more than 1000000000000 frames"},
        RefusedNumber{"NanTouch", "touch nan 10", "'nan' is not a finite number"},
        RefusedNumber{"InfiniteTouch", "touch 10 inf", "'inf' is not a finite number"},
        RefusedNumber{"NegativeInfiniteTouchDown", "touchdown -inf 0", "'-inf' is not a finite number"}),
    test_support::CaseName());

// The limit itself is allowed; the refused cases start one frame above it.
TEST(ScriptParseTest, TheLongestWaitIsAccepted) {
  const auto commands = engine::ParseScript("wait 1000000000000\nexpect-within 1000000000000 Hi", "t");
  EXPECT_EQ(commands[0].frames, engine::kMaxFrames);
  EXPECT_EQ(commands[1].frames, engine::kMaxFrames);
}

// Builds a scene with a red square in front of a blue background, so a screenshot has two colours
// that are easy to tell apart. The tests make their own ScriptRunner, after the fixture is
// complete.
class ScriptRunTest : public ::testing::Test {
 protected:
  ScriptRunTest()
      : shots(temp / "shots"),
        facts(shots),
        renderer(runtime, std::make_unique<engine::OffscreenBackend>()) {
    // The runner is handed the runtime but not `facts`; registering it as a service makes it
    // reachable from there. The tests rely on this when they expect a failed script to request the
    // quit.
    runtime.SetService<engine::AppFacts>(&facts);
    renderer.SetDrawOnDemand(true);  // as headless runs draw: only the frames a screenshot asks for
    engine::Scene& scene = runtime.Scenes().CreateScene("Shot");
    engine::GameObject& camera = scene.CreateObject("Main Camera");
    camera.SetTag(engine::Camera::kMainCameraTag);
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>().SetBackgroundColor(engine::Color::FromRgba8(0, 0, 255));
    engine::Image red(100, 100);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) red.SetPixel(x, y, engine::Color::FromRgba8(255, 0, 0));
    }
    scene.CreateObject("Square").AddComponent<engine::SpriteRenderer>(engine::Sprite::Create(red));
  }

  // Each frame advances by the same fixed step, whatever the real time. The limit ends the loop
  // for a script that never asks to quit.
  void RunUntilQuit(int limit) {
    for (int i = 0; i < limit && !facts.QuitRequested(); ++i) runtime.RunFrame(engine::GameTime::kFrameSeconds);
  }

  // The order of these members matters: `shots` is built from `temp` and the renderer from
  // `runtime`, and destruction in reverse takes the renderer away before the runtime it refers to.
  test_support::TempFolder temp{"script"};
  std::filesystem::path shots;  // not made yet: the runner makes it for its first shot
  engine::Runtime runtime;
  engine::AppFacts facts;
  engine::Renderer renderer;
};

TEST_F(ScriptRunTest, ScreenshotHasTheExpectedColoursAtKnownPlaces) {
  engine::ScriptRunner runner(runtime, engine::ParseScript("wait 2\nshot frame.png\nwait 1", "t"), shots, "t");
  RunUntilQuit(100);
  // Without a finished script there may be no picture to load, so the test stops here.
  ASSERT_TRUE(runner.Finished());
  EXPECT_FALSE(runner.Failure());
  SDL_Surface* loaded = IMG_Load((shots / "frame.png").string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // RGBA32 puts red, green, blue and alpha in that byte order on any machine, which the pixel
  // reader below counts on.
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_EQ(png->w, 540);
  ASSERT_EQ(png->h, 960);
  auto pixel = [&](int x, int y) {
    // The pitch is the length of a row in bytes and may include padding, so it is used instead of
    // width times 4.
    const auto* row = static_cast<const uint8_t*>(png->pixels) + y * png->pitch;
    return std::array<int, 3>{row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
  };
  // (270, 480) is the exact centre of the 540 by 960 picture.
  EXPECT_EQ(pixel(270, 480), (std::array<int, 3>{255, 0, 0})) << "the square sits in the middle";
  EXPECT_EQ(pixel(10, 10), (std::array<int, 3>{0, 0, 255})) << "the camera's background around it";
  SDL_FreeSurface(png);
}

// The focus goes the way a window's does: through the event pump, whose pause signal the app hears.
TEST_F(ScriptRunTest, FocusChangesReachTheAppAsPauses) {
  engine::SdlEventPump pump(runtime);
  // The test makes this link itself: the pump reports a change of focus, NotifyPause takes it, and
  // OnPause fires only if the state really changed.
  pump.Signals().PauseChanged.Add([this](bool paused) { facts.NotifyPause(paused); });
  std::vector<bool> pauses;
  facts.OnPause.Add([&](bool paused) { pauses.push_back(paused); });
  engine::ScriptRunner runner(runtime, engine::ParseScript("unfocus\nwait 1\nfocus\nwait 1", "t"), shots, "t");
  RunUntilQuit(10);
  EXPECT_FALSE(runner.Failure());
  // The app starts unpaused, so losing the focus gives true and getting it back gives false.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

// No event pump is made here, so "unfocus" has nowhere to go. The run must fail and say so instead
// of passing over the command.
TEST_F(ScriptRunTest, FocusChangesWithoutWindowEventsFailTheRun) {
  engine::ScriptRunner runner(runtime, engine::ParseScript("unfocus", "t"), shots, "t");
  RunUntilQuit(10);
  ASSERT_TRUE(runner.Failure());
  EXPECT_EQ(*runner.Failure(), "t:1: this run has no window events");
}

TEST_F(ScriptRunTest, MissingLogLineFailsTheRunWithItsLine) {
  engine::LogCapture log;
  engine::ScriptRunner runner(runtime, engine::ParseScript("wait 1\nexpect-within 5 Never said", "run.txt"), shots,
                              "run.txt");
  // The limit is far above the 1 frame of waiting and 5 of expecting, so the failure and not the
  // limit should end the loop.
  RunUntilQuit(100);
  ASSERT_TRUE(runner.Failure());
  EXPECT_EQ(*runner.Failure(), "run.txt:2: the log line \"Never said\" did not come within 5 frames");
  EXPECT_TRUE(facts.QuitRequested());
}

// The first expect uses up the only "Hello", and the second waits its 3 frames in vain.
TEST_F(ScriptRunTest, ExpectedLineAlreadyLoggedCountsOnce) {
  engine::ScriptRunner runner(runtime, engine::ParseScript("expect-within 3 Hello\nexpect-within 3 Hello", "t"),
                              shots, "t");
  // Logged after the runner is made but before any frame runs: the runner has to notice lines from
  // its construction on, not only while an expect is active.
  engine::Log::Info("Hello");
  RunUntilQuit(20);
  ASSERT_TRUE(runner.Failure()) << "one Hello satisfies one expect";
  engine::Log::Info("Hello");
}

// The shots folder is a file: the first shot fails the run with one error line, and the script
// goes no further.
TEST_F(ScriptRunTest, AShotThatCannotBeSavedFailsTheRunOnce) {
  // The fixture leaves this path unmade, so a plain file can take the place of the folder.
  std::ofstream(shots) << "a file where the shots folder should be";
  engine::LogCapture log;
  engine::ScriptRunner runner(runtime, engine::ParseScript("wait 1\nshot a.png\nshot b.png\nwait 600", "s.txt"),
                              shots, "s.txt");
  RunUntilQuit(700);
  ASSERT_TRUE(runner.Failure());
  const std::string expected =
      "s.txt:2: cannot save '" + (shots / "a.png").string() + "': '" + shots.string() + "' is a file, not a folder";
  EXPECT_EQ(*runner.Failure(), expected);
  EXPECT_TRUE(facts.QuitRequested());
  // The script's last command waits 600 frames, so a low frame count shows that it was never
  // reached.
  EXPECT_LT(runtime.Time().FrameCount(), 10) << "the run ends at once instead of waiting out the script";
  // An exact count, because a failure reported again on later frames would fill the log.
  EXPECT_EQ(log.Count("Script failed: " + expected), 1u);
  EXPECT_FALSE(log.ContainsSubstring("b.png")) << "one error line, for the first shot";
}

}  // namespace
