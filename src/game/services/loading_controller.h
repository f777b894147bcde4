#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/task.h"

namespace engine {
class SceneManager;
}

namespace game {

// The controller of the loading scene: loads the asked-for scene in the background, reports the
// progress to the class-wide listeners, holds the finished load for 3 seconds of scaled game time,
// lets it take over and unloads "Loading". The listener lists and the next scene's name are
// class-wide and outlive every scene; listeners remove themselves before they die. Main thread only.
class LoadingController : public engine::Component {
 public:
  static constexpr const char* kLoadingSceneName = "Loading";
  static constexpr int32_t kLoadingBuildIndex = 1;
  static constexpr double kHoldSeconds = 3.0;

  // Told the scene name when a load has finished.
  inline static engine::Event<const std::string&> done_LoadScene;
  // Told the load's progress, 0 to 1, as the scene manager reports it.
  inline static engine::Event<float> progress_LoadScene;

  // Switches to the loading scene (replacing every open scene at the end of this frame), which then
  // loads `sceneName`.
  static void OpenScene(engine::SceneManager& scenes, std::string sceneName);

  void Start() override;

  // Starts loading `sceneName`; a controller loads one scene in its life, so later calls only log.
  void LoadScene(std::string sceneName);

 private:
  void Start_Loading();
  engine::Task OnLoadScene(std::string sceneName);

  inline static std::string _nextScene;
  engine::TaskHandle _onLoadScene;
};

}  // namespace game
