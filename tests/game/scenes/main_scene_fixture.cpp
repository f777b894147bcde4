#include "game/scenes/main_scene_fixture.h"

#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/offscreen_backend.h"
#include "engine/render/render_backend.h"
#include "game/gameplay/game_controller_script.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/game_scenes.h"

namespace game::testing {
namespace {

constexpr int kMaxStartFrames = 60 * 10;

std::unique_ptr<engine::Renderer> MakeRenderer(engine::Runtime& runtime, bool drawn) {
  return drawn ? std::make_unique<engine::Renderer>(runtime, std::make_unique<engine::OffscreenBackend>()) : nullptr;
}

}  // namespace

MainSceneFixture::MainSceneFixture(bool drawn)
    : facts(folder.Path()),
      prefs(engine::PreferenceStore::Open(folder / "prefs.sqlite")),
      renderer(MakeRenderer(runtime, drawn)),
      ui(runtime, renderer.get()),
      audio(runtime, std::make_unique<engine::NullAudioBackend>()) {
  runtime.SetService<engine::AppFacts>(&facts);
  runtime.SetService<engine::PreferenceStore>(prefs.get());
  input.SetOutputSize(engine::kLogicalWidth, engine::kLogicalHeight);
  RegisterGameScenes(runtime.Scenes(), DefaultGameDataFolder());
}

MainSceneFixture::~MainSceneFixture() {
  runtime.Scenes().CloseAll();
  runtime.FlushDestroys();
  prefs.reset();
}

void MainSceneFixture::LoadMain() {
  runtime.Scenes().LoadScene("Main");
  RunFrames(2);
}

void MainSceneFixture::RunFrames(int count) {
  for (int i = 0; i < count; ++i) runtime.RunFrame(engine::GameTime::kFrameSeconds);
}

void MainSceneFixture::Click(const std::string& buttonName) {
  EXPECT_TRUE(ui.Click(buttonName)) << "cannot click " << buttonName;
  RunFrames(1);
}

int MainSceneFixture::StartSinglePlayerGame() {
  Click("StartButton");
  Click("SinglePlayerButton");
  int frames = 2;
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
