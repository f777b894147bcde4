#include "game/screens/progress_controller.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "game/services/loading_controller.h"
#include "game/shared/scene_data_check.h"

namespace game {
namespace {
constexpr int kDotCycle = 4;  // "Loading" with 0, 1, 2 and 3 dots
}

ProgressController::ProgressController(SceneData data) : _data(std::move(data)) {}

void ProgressController::Awake() { LogMissingSceneData("ProgressController", {{"textProgress", _data.textProgress}}); }

void ProgressController::OnEnable() {
  _progressListener =
      LoadingController::progress_LoadScene.Add([this](float progress) { StartProcessing_Loading(progress); });
  _doneListener =
      LoadingController::done_LoadScene.Add([this](const std::string& scene) { FinishProcessing_Loading(scene); });
}

void ProgressController::OnDisable() {
  LoadingController::progress_LoadScene.Remove(_progressListener);
  LoadingController::done_LoadScene.Remove(_doneListener);
}

void ProgressController::StartProcessing_Loading(float /*sceneProgress*/) { Set_Progress(true, ""); }

void ProgressController::FinishProcessing_Loading(const std::string& /*sceneName*/) { Set_Progress(false, ""); }

void ProgressController::Set_Progress(bool isActive, std::string info) {
  engine::Log::Info(isActive ? "Progress Status: True" : "Progress Status: False");
  if (_onProgress.Running()) StopTask(_onProgress);
  if (isActive) _onProgress = StartTask("OnProgress", OnProgress(std::move(info)));
}

engine::Task ProgressController::OnProgress(std::string info) {
  int dotCount = 0;
  if (info.empty()) info = "Loading";
  while (true) {
    if (engine::UiText* text = _data.textProgress.Get()) text->SetText(info + std::string(dotCount, '.'));
    dotCount = (dotCount + 1) % kDotCycle;
    co_await engine::WaitRealtime(kDotSeconds);
  }
}

}  // namespace game
