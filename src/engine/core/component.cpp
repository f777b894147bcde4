#include "engine/core/component.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

constexpr size_t kMinTasksBeforePrune = 8;

}  // namespace

Component::~Component() = default;

Transform& Component::GetTransform() const { return _object->GetTransform(); }

Runtime& Component::GetRuntime() const { return _object->GetRuntime(); }

bool Component::IsActiveAndEnabled() const { return _enabled && !_destroyMarked && _object->ActiveInHierarchy(); }

void Component::NoteSceneChange() const {
  if (_object) GetRuntime().NoteLayoutChange(*_object);
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  Runtime& runtime = GetRuntime();
  runtime.NoteLayoutChange(*_object);
  if (enabled) {
    runtime.Wake(*this);
  } else {
    runtime.Sleep(*this, false);
  }
}

TaskHandle Component::StartTask(std::string debugName, Task task) {
  if (!_object->ActiveInHierarchy() || _destroyMarked) {
    Log::Warning(fmt::format("Task '{}' not started: object '{}' is inactive", debugName, _object->Name()));
    return {};
  }
  // Pruning at every start would make starting many tasks quadratic; after doubling it is amortised.
  if (_tasks.size() >= 2 * std::max<size_t>(_tasksAfterPrune, kMinTasksBeforePrune)) {
    std::erase_if(_tasks, [](const std::weak_ptr<TaskControl>& state) { return state.expired(); });
    _tasksAfterPrune = _tasks.size();
  }
  TaskHandle handle = GetRuntime().Tasks().Start(this, std::move(debugName), std::move(task));
  if (handle.Running()) _tasks.push_back(handle.Lock());
  return handle;
}

void Component::StopTask(const TaskHandle& handle) { GetRuntime().Tasks().Stop(handle); }

void Component::StopAllTasks() {
  TaskScheduler& scheduler = GetRuntime().Tasks();
  const auto tasks = std::move(_tasks);
  _tasks.clear();
  _tasksAfterPrune = 0;
  for (const auto& state : tasks) scheduler.Stop(TaskHandle(state));
}

}  // namespace engine
