#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;
class Scene;

// Builds the objects of a scene when it loads.
using SceneBuilder = std::function<void(Scene&)>;

// A background scene load. While activation is held back its progress stops at 0.9; once allowed,
// the scene takes over at the end of a frame, replacing every open scene, and the load is done.
class AsyncSceneLoad {
 public:
  float Progress() const { return _progress; }
  bool IsDone() const { return _done; }
  bool AllowSceneActivation() const { return _allowActivation; }
  void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }
  const std::string& SceneName() const { return _sceneName; }

 private:
  friend class SceneManager;
  std::string _sceneName;
  float _progress = 0;
  bool _allowActivation = true;
  bool _done = false;
};

// The scene list (name and build index), the open scenes, the active scene and scene changes.
// Loads and unloads take effect at the end of the frame (frame phase 6). Main thread only.
class SceneManager {
 public:
  static constexpr float kHeldProgress = 0.9f;
  static constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";

  explicit SceneManager(Runtime& runtime);
  ~SceneManager();

  // Adds a scene to the build list; its build index is its position in the list.
  int32_t Register(std::string name, SceneBuilder builder);
  int32_t BuildIndexOf(std::string_view name) const;  // -1 when unknown

  // Replace-all load. An unknown name or index is logged and changes nothing.
  void LoadScene(std::string_view name);
  void LoadScene(int32_t buildIndex);
  // Replace-all load in the background; activation is allowed by default. Null for an unknown name.
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
  // Closes an open scene at the end of the frame; nothing happens when it is not open.
  void UnloadSceneAsync(std::string_view name);
  // An empty scene made at run time (tests, tools); it becomes active when none is.
  Scene& CreateScene(std::string name);

  Scene* ActiveScene() const { return _active; }
  bool SetActiveScene(Scene& scene);
  Scene* GetSceneByName(std::string_view name) const;
  // Open scenes, the keep-across-loads scene included (last). Kept, not gathered per call: game
  // code searches them every frame. Changes when a scene opens or closes.
  const std::vector<Scene*>& LoadedScenes() const { return _loaded; }
  Scene& PersistentScene();

  // Frame hooks, called by the Runtime.
  void AdvanceBackgroundLoads();
  void ApplyPending();
  // Closes every scene, the persistent one included (shutdown).
  void CloseAll();

 private:
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  struct Request {
    enum class Kind { Load, Unload } kind;
    int32_t buildIndex = -1;
    std::string name;
    std::shared_ptr<AsyncSceneLoad> async;
  };

  void ReplaceAllWith(int32_t buildIndex);
  void Close(Scene& scene);
  void RefreshLoaded();

  Runtime& _runtime;
  std::vector<Entry> _buildList;
  std::vector<std::unique_ptr<Scene>> _open;
  std::unique_ptr<Scene> _persistent;
  std::vector<Scene*> _loaded;  // _open, then _persistent
  Scene* _active = nullptr;
  std::vector<Request> _requests;
  std::vector<std::shared_ptr<AsyncSceneLoad>> _backgroundLoads;
};

}  // namespace engine
