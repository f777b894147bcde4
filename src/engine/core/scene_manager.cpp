#include "engine/core/scene_manager.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
// A background load takes three frames to reach the held progress.
constexpr float kProgressPerFrame = 0.3f;
}  // namespace

SceneManager::SceneManager(Runtime& runtime) : _runtime(runtime) {}

SceneManager::~SceneManager() = default;

int32_t SceneManager::Register(std::string name, SceneBuilder builder) {
  _buildList.push_back({std::move(name), std::move(builder)});
  return static_cast<int32_t>(_buildList.size()) - 1;
}

int32_t SceneManager::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < _buildList.size(); ++i) {
    if (_buildList[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

void SceneManager::LoadScene(std::string_view name) {
  const int32_t index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error(fmt::format("Scene '{}' is not in the build list", name));
    return;
  }
  LoadScene(index);
}

void SceneManager::LoadScene(int32_t buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int32_t>(_buildList.size())) {
    Log::Error(fmt::format("Scene with build index {} is not in the build list", buildIndex));
    return;
  }
  _requests.push_back({Request::Kind::Load, buildIndex, _buildList[buildIndex].name, nullptr});
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
  if (BuildIndexOf(name) < 0) {
    Log::Error(fmt::format("Scene '{}' is not in the build list", name));
    return nullptr;
  }
  auto load = std::make_shared<AsyncSceneLoad>();
  load->_sceneName = std::string(name);
  _backgroundLoads.push_back(load);
  return load;
}

void SceneManager::UnloadSceneAsync(std::string_view name) {
  _requests.push_back({Request::Kind::Unload, -1, std::string(name), nullptr});
}

Scene& SceneManager::CreateScene(std::string name) {
  _open.push_back(std::make_unique<Scene>(_runtime, std::move(name), -1));
  RefreshLoaded();
  if (!_active) _active = _open.back().get();
  return *_open.back();
}

bool SceneManager::SetActiveScene(Scene& scene) {
  const bool open = std::any_of(_open.begin(), _open.end(), [&](const auto& s) { return s.get() == &scene; });
  if (!open) return false;
  _active = &scene;
  return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& scene : _open) {
    if (scene->Name() == name) return scene.get();
  }
  return nullptr;
}

void SceneManager::RefreshLoaded() {
  _loaded.clear();
  for (const auto& scene : _open) _loaded.push_back(scene.get());
  if (_persistent) _loaded.push_back(_persistent.get());
}

Scene& SceneManager::PersistentScene() {
  if (!_persistent) {
    _persistent = std::make_unique<Scene>(_runtime, kPersistentSceneName, -1);
    RefreshLoaded();
  }
  return *_persistent;
}

void SceneManager::AdvanceBackgroundLoads() {
  for (const auto& load : _backgroundLoads) {
    if (load->_progress < kHeldProgress) load->_progress = std::min(kHeldProgress, load->_progress + kProgressPerFrame);
  }
}

void SceneManager::ApplyPending() {
  // Background loads that are ready and allowed take over in this frame, after plain requests.
  for (auto it = _backgroundLoads.begin(); it != _backgroundLoads.end();) {
    if ((*it)->_progress >= kHeldProgress && (*it)->_allowActivation) {
      _requests.push_back({Request::Kind::Load, BuildIndexOf((*it)->_sceneName), (*it)->_sceneName, *it});
      it = _backgroundLoads.erase(it);
    } else {
      ++it;
    }
  }
  auto requests = std::move(_requests);
  _requests.clear();
  for (const Request& request : requests) {
    if (request.kind == Request::Kind::Unload) {
      if (Scene* scene = GetSceneByName(request.name)) Close(*scene);
      continue;
    }
    ReplaceAllWith(request.buildIndex);
    if (request.async) {
      request.async->_progress = 1.0f;
      request.async->_done = true;
    }
  }
}

void SceneManager::ReplaceAllWith(int32_t buildIndex) {
  while (!_open.empty()) Close(*_open.back());
  const Entry& entry = _buildList[buildIndex];
  _open.push_back(std::make_unique<Scene>(_runtime, entry.name, buildIndex));
  RefreshLoaded();
  Scene& scene = *_open.back();
  _active = &scene;
  Log::Debug(fmt::format("Scene '{}' loaded", entry.name));
  _runtime.BeginConstruction();
  try {
    entry.builder(scene);
  } catch (const std::exception& error) {
    Log::Error(fmt::format("Building scene '{}' failed: {}", entry.name, error.what()));
  }
  _runtime.EndConstruction();
}

void SceneManager::Close(Scene& scene) {
  _runtime.CloseScene(scene);
  const auto it = std::find_if(_open.begin(), _open.end(), [&](const auto& s) { return s.get() == &scene; });
  if (it == _open.end()) return;
  std::unique_ptr<Scene> closing = std::move(*it);
  _open.erase(it);
  RefreshLoaded();
  if (_active == closing.get()) _active = _open.empty() ? nullptr : _open.front().get();
}

void SceneManager::CloseAll() {
  while (!_open.empty()) Close(*_open.back());
  if (_persistent) {
    _runtime.CloseScene(*_persistent);
    _persistent.reset();
    RefreshLoaded();
  }
}

}  // namespace engine
