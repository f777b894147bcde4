#include "game/services/loading_controller.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "game/shared/number_format.h"

namespace game {

void LoadingController::OpenScene(engine::SceneManager& scenes, std::string sceneName) {
  scenes.LoadScene(kLoadingBuildIndex);
  // The loading scene starts at the end of this frame at the earliest, so the name is in place by then.
  _nextScene = std::move(sceneName);
}

void LoadingController::Start() { Start_Loading(); }

void LoadingController::Start_Loading() { LoadScene(_nextScene); }

void LoadingController::LoadScene(std::string sceneName) {
  engine::Log::Info("Start Loading " + sceneName);
  if (_onLoadScene.IsSet()) return;
  _onLoadScene = StartTask("OnLoadScene", OnLoadScene(std::move(sceneName)));
}

engine::Task LoadingController::OnLoadScene(std::string sceneName) {
  engine::Log::Info("Start Loading");
  engine::SceneManager& scenes = GetRuntime().Scenes();
  const std::shared_ptr<engine::AsyncSceneLoad> load = scenes.LoadSceneAsync(sceneName);
  if (!load) co_return;  // not in the build list; the scene manager said so
  load->SetAllowSceneActivation(false);
  progress_LoadScene.Invoke(load->Progress());
  while (!load->IsDone()) {
    // The scene manager holds a load at exactly this value until activation is allowed.
    if (load->Progress() == engine::SceneManager::kHeldProgress) {
      co_await engine::WaitSeconds(kHoldSeconds);
      load->SetAllowSceneActivation(true);
    }
    engine::Log::Info("Loading Scene: " + sceneName + ", Progress: " +
                      FormatFloatGeneral(load->Progress() * 100.0f) + "%");
    progress_LoadScene.Invoke(load->Progress());
    co_await engine::NextFrame();
  }
  progress_LoadScene.Invoke(load->Progress());
  if (engine::Scene* loaded = scenes.GetSceneByName(sceneName)) scenes.SetActiveScene(*loaded);
  done_LoadScene.Invoke(sceneName);
  scenes.UnloadSceneAsync(kLoadingSceneName);
}

}  // namespace game
