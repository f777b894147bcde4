#include <SDL_image.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "engine/app/app_facts.h"
#include "engine/app/script/script_command.h"
#include "engine/app/script/script_runner.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "support/temp_folder.h"

namespace {

using Kind = engine::ScriptCommand::Kind;

TEST(ScriptParseTest, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
  const auto commands = engine::ParseScript(
      "# demo\n\nwait 30\nwait 1.5s\nclick StartButton\npress A\nhold D\nrelease D\n"
      "touch 270 480\ntouchdown 1 2\ntouchup 1 2\nshot title.png\nexpect Connected\n"
      "expect-within 90 JoinedRoom - RoomName: , Creator: \nquit\n",
      "demo.txt");
  ASSERT_EQ(commands.size(), 13u);
  EXPECT_EQ(commands[0].kind, Kind::WaitFrames);
  EXPECT_EQ(commands[0].frames, 30);
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].kind, Kind::WaitSeconds);
  EXPECT_DOUBLE_EQ(commands[1].seconds, 1.5);
  EXPECT_EQ(commands[2].text, "StartButton");
  EXPECT_EQ(commands[3].key, engine::KeyCode::A);
  EXPECT_EQ(commands[6].point, engine::Vec2(270, 480));
  EXPECT_EQ(commands[9].text, "title.png");
  EXPECT_EQ(commands[10].frames, engine::kDefaultExpectFrames);
  EXPECT_EQ(commands[11].frames, 90);
  EXPECT_EQ(commands[11].text, "JoinedRoom - RoomName: , Creator:") << "trailing blanks are trimmed";
  EXPECT_EQ(commands[12].kind, Kind::Quit);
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
  };
  for (const auto& c : cases) {
    try {
      engine::ParseScript(c.text, "s.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::ScriptError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

class ScriptRunTest : public ::testing::Test {
 protected:
  ScriptRunTest()
      : shots(temp / "shots"),
        facts(shots),
        renderer(runtime, std::make_unique<engine::OffscreenBackend>()) {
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

  void RunUntilQuit(int limit) {
    for (int i = 0; i < limit && !facts.QuitRequested(); ++i) runtime.RunFrame(engine::GameTime::kFrameSeconds);
  }

  test_support::TempFolder temp{"script"};
  std::filesystem::path shots;  // not made yet: the runner makes it for its first shot
  engine::Runtime runtime;
  engine::AppFacts facts;
  engine::Renderer renderer;
};

TEST_F(ScriptRunTest, ScreenshotHasTheExpectedColoursAtKnownPlaces) {
  engine::ScriptRunner runner(runtime, engine::ParseScript("wait 2\nshot frame.png\nwait 1", "t"), shots, "t");
  RunUntilQuit(100);
  ASSERT_TRUE(runner.Finished());
  EXPECT_FALSE(runner.Failure());
  SDL_Surface* loaded = IMG_Load((shots / "frame.png").string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_EQ(png->w, 540);
  ASSERT_EQ(png->h, 960);
  auto pixel = [&](int x, int y) {
    const auto* row = static_cast<const uint8_t*>(png->pixels) + y * png->pitch;
    return std::array<int, 3>{row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
  };
  EXPECT_EQ(pixel(270, 480), (std::array<int, 3>{255, 0, 0})) << "the square sits in the middle";
  EXPECT_EQ(pixel(10, 10), (std::array<int, 3>{0, 0, 255})) << "the camera's background around it";
  SDL_FreeSurface(png);
}

TEST_F(ScriptRunTest, MissingLogLineFailsTheRunWithItsLine) {
  engine::LogCapture log;
  engine::ScriptRunner runner(runtime, engine::ParseScript("wait 1\nexpect-within 5 Never said", "run.txt"), shots,
                              "run.txt");
  RunUntilQuit(100);
  ASSERT_TRUE(runner.Failure());
  EXPECT_EQ(*runner.Failure(), "run.txt:2: the log line \"Never said\" did not come within 5 frames");
  EXPECT_TRUE(facts.QuitRequested());
}

TEST_F(ScriptRunTest, ExpectedLineAlreadyLoggedCountsOnce) {
  engine::ScriptRunner runner(runtime, engine::ParseScript("expect-within 3 Hello\nexpect-within 3 Hello", "t"),
                              shots, "t");
  engine::Log::Info("Hello");
  RunUntilQuit(20);
  ASSERT_TRUE(runner.Failure()) << "one Hello satisfies one expect";
  engine::Log::Info("Hello");
}

}  // namespace
