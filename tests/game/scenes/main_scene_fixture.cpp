/*
 * Builds the whole game as a headless App over a temporary data folder and gives tests the means
 * to step it, click buttons and find objects. Construction loads no scene; LoadMain starts the app
 * and has to come before any click or search. Time moves only through RunFrames, in fixed steps,
 * which keeps runs repeatable.
 */
#include "game/scenes/main_scene_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/app/game_settings.h"
#include "game/gameplay/game_controller_script.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/game_data_setting.h"

namespace game::testing {
namespace {

// Ten seconds of frames, the limit for getting from the title to play.
constexpr int kMaxStartFrames = 60 * 10;

std::unique_ptr<App> MakeApp(bool drawn, const std::filesystem::path& dataDir,
                             const std::filesystem::path& sceneDataFolder) {
  engine::Settings settings;
  // The settings are defined before the environment entry below sets one of them.
  DefineGameSettings(settings);
  // The folder is passed as a made-up environment entry, so the process's own environment is left
  // alone.
  settings.LoadEnvironment({{engine::Settings::EnvironmentName(kGameDataDirSetting), sceneDataFolder.string()}});
  return std::make_unique<App>(AppOptions{.headless = true, .dataDir = dataDir, .drawEveryFrame = drawn},
                               std::move(settings));
}

}  // namespace

MainSceneFixture::MainSceneFixture(bool drawn) : MainSceneFixture(drawn, DefaultGameDataFolder()) {}

MainSceneFixture::MainSceneFixture(bool drawn, const std::filesystem::path& dataFolder)
    : app(MakeApp(drawn, folder.Path(), dataFolder)),
      runtime(app->Runtime()),
      renderer(&app->Host().GetRenderer()),
      ui(app->Host().Ui()) {}

MainSceneFixture::~MainSceneFixture() = default;

void MainSceneFixture::LoadMain() {
  app->Start();
  RunFrames(2);
}

void MainSceneFixture::RunFrames(int count) {
  for (int i = 0; i < count; ++i) runtime.RunFrame(engine::GameTime::kFrameSeconds);
}

void MainSceneFixture::Click(const std::string& buttonName) {
  // A refused click does not stop the test; the frame still runs.
  EXPECT_TRUE(ui.Click(buttonName)) << "cannot click " << buttonName;
  RunFrames(1);
}

int MainSceneFixture::StartSinglePlayerGame() {
  Click("StartButton");
  Click("SinglePlayerButton");
  // The two clicks above ran one frame each. The count is not reset between the loops, so both
  // waits share one limit.
  int frames = 2;
  while (Named("CloseTutorialButton").empty() || !Named("CloseTutorialButton").front()->ActiveInHierarchy()) {
    RunFrames(1);
    if (++frames > kMaxStartFrames) {
      ADD_FAILURE() << "the tutorial's close button never showed";
      return frames;
    }
  }
  Click("CloseTutorialButton");
  // Also ends when there is no controller, so callers check the status themselves.
  while (GameControllerScript::Instance() && GameControllerScript::Instance()->Status() != GameStatus::Play) {
    RunFrames(1);
    if (++frames > kMaxStartFrames) {
      ADD_FAILURE() << "play never began";
      break;
    }
  }
  return frames;
}

// Includes inactive objects but leaves out those marked for destruction. Without an active scene
// the list is empty; the scene keeps ownership.
std::vector<engine::GameObject*> MainSceneFixture::Named(const std::string& name) {
  std::vector<engine::GameObject*> found;
  engine::Scene* scene = runtime.Scenes().ActiveScene();
  if (!scene) return found;
  for (const auto& object : scene->Objects()) {
    if (object->Name() == name && !object->IsDestroyMarked()) found.push_back(object.get());
  }
  return found;
}

}  // namespace game::testing
