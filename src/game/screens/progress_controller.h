#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"

namespace engine {
class UiText;
}

namespace game {

// The "Loading" text of the loading scene with its animated dots. Listens to LoadingController's
// class-wide lists while enabled: every progress report restarts the dots at zero, the done report
// stops them. A missing text is named once when it wakes. Main thread only.
class ProgressController : public engine::Component {
 public:
  static constexpr double kDotSeconds = 0.5;  // real time per dot step

  struct SceneData {
    engine::Ref<engine::UiText> textProgress;
  };

  explicit ProgressController(SceneData data);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void StartProcessing_Loading(float sceneProgress);
  void FinishProcessing_Loading(const std::string& sceneName);
  // Starts (or restarts) the dots with `info` ("Loading" when empty), or stops them.
  void Set_Progress(bool isActive, std::string info);

 private:
  engine::Task OnProgress(std::string info);

  const SceneData _data;
  engine::TaskHandle _onProgress;
  engine::Event<float>::HandlerId _progressListener = 0;
  engine::Event<const std::string&>::HandlerId _doneListener = 0;
};

}  // namespace game
