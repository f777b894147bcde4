/*
 * Puts a headless game session under GoogleTest: the constructors turn their arguments into
 * session options, and the helpers pass calls on to the session, adding test failures where a menu
 * step does not work. Construction leaves "Main" unloaded, so a test calls LoadMain before it
 * clicks. StartSinglePlayerGame then walks from the title into play.
 */
#include "support/main_scene_fixture.h"

#include "engine/core/game_object.h"
#include "game/gameplay/game_controller_script.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/game_data_setting.h"

namespace game::testing {
namespace {

// One budget of 600 frames, ten seconds of game time, for the tutorial and the countdown together.
constexpr int kMaxStartFrames = 60 * 10;

test_support::GameSessionOptions SessionOptions(bool drawn, const std::filesystem::path& sceneDataFolder,
                                                const std::map<std::string, std::string>& settings = {}) {
  test_support::GameSessionOptions options{
      .environment = {{engine::Settings::EnvironmentName(kGameDataDirSetting), sceneDataFolder.string()}},
      .drawEveryFrame = drawn,
      .start = false};
  // Assigned after the data folder, so a setting given under that same name replaces it.
  for (const auto& [key, value] : settings) options.environment[engine::Settings::EnvironmentName(key)] = value;
  return options;
}

}  // namespace

MainSceneFixture::MainSceneFixture(bool drawn) : MainSceneFixture(drawn, DefaultGameDataFolder()) {}

// The other members refer into the session, so it has to stay declared before them: members are
// initialised in the order of their declaration.
MainSceneFixture::MainSceneFixture(bool drawn, const std::filesystem::path& dataFolder)
    : session(SessionOptions(drawn, dataFolder)),
      runtime(session.Runtime()),
      renderer(&session.Host().GetRenderer()),
      ui(session.Host().Ui()) {}

MainSceneFixture::MainSceneFixture(bool drawn, const std::map<std::string, std::string>& settings)
    : session(SessionOptions(drawn, DefaultGameDataFolder(), settings)),
      runtime(session.Runtime()),
      renderer(&session.Host().GetRenderer()),
      ui(session.Host().Ui()) {}

MainSceneFixture::~MainSceneFixture() = default;

void MainSceneFixture::LoadMain() { session.Start(); }

void MainSceneFixture::RunFrames(int count) { session.RunFrames(count); }

bool MainSceneFixture::RunUntil(const std::function<bool()>& done) { return session.RunUntilAnswered(done); }

void MainSceneFixture::Click(const std::string& buttonName) {
  // A failed expectation does not stop the test, so the steps after a missed click still run.
  EXPECT_TRUE(session.Click(buttonName)) << "cannot click " << buttonName;
}

int MainSceneFixture::StartSinglePlayerGame() {
  Click("StartButton");
  Click("SinglePlayerButton");
  // The two clicks above ran a frame each.
  int frames = 2;
  // The button can be in the scene but inactive before it shows, so being found is not enough.
  while (Named("CloseTutorialButton").empty() || !Named("CloseTutorialButton").front()->ActiveInHierarchy()) {
    RunFrames(1);
    if (++frames > kMaxStartFrames) {
      ADD_FAILURE() << "the tutorial's close button never showed";
      return frames;
    }
  }
  Click("CloseTutorialButton");
  while (GameControllerScript::Instance() && GameControllerScript::Instance()->Status() != GameStatus::Play) {
    RunFrames(1);
    if (++frames > kMaxStartFrames) {
      ADD_FAILURE() << "play never began";
      break;
    }
  }
  return frames;
}

}  // namespace game::testing
