#include "engine/core/task_scheduler.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

#include "engine/core/guard.h"

namespace engine {
namespace {
// Rounding of accumulated frame times must not push a wait one frame late.
constexpr double kTimeTolerance = 1e-9;

template <class T>
void Append(std::vector<T>& to, std::vector<T>& from) {
  if (to.empty()) {
    to.swap(from);  // usual for next-frame waits: the last task phase took the queue whole
  } else {
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
  }
}
}  // namespace

void TaskScheduler::MoveEarlierWaitsToDue() {
  const int64_t frame = _time.FrameCount();
  if (frame == _begunFrame) return;
  Append(_due.nextFrame, _begun.nextFrame);
  Append(_due.timed, _begun.timed);
  _begunFrame = frame;
}

[[gnu::always_inline]] inline void TaskScheduler::Enqueue(Handle handle) {
  Task::promise_type& promise = handle.promise();
  if (promise.state == TaskState::NextFrame) [[likely]] {  // what most loops wait for
    _begun.nextFrame.push_back(handle);
    return;
  }
  switch (promise.state) {
    case TaskState::EndOfFrame: _endOfFrame.push_back(handle); return;
    case TaskState::GameSeconds: promise.wakeAt += _time.Time(); break;
    case TaskState::RealSeconds: promise.wakeAt += _time.RealtimeSinceStartup(); break;
    default: break;
  }
  _begun.timed.push_back(handle);
}

// Inlined into the resume loops: a call per resumed task is a large part of the cost of a frame.
[[gnu::always_inline]] inline void TaskScheduler::Run(Handle handle) {
  Task::promise_type& promise = handle.promise();
  promise.state = TaskState::Running;
  handle.resume();
  if (promise.state == TaskState::Running || promise.stopRequested) [[unlikely]] {
    End(handle);
    return;
  }
  Enqueue(handle);
}

TaskScheduler::~TaskScheduler() {
  for (auto* queue : {&_due.nextFrame, &_due.timed, &_begun.nextFrame, &_begun.timed, &_endOfFrame}) {
    for (Handle handle : std::vector(*queue)) Finish(handle);
  }
}

TaskHandle TaskScheduler::Start(Component* owner, std::string name, Task task) {
  const Handle handle = task.Release();
  auto control = std::make_shared<TaskControl>();
  control->handle = handle;
  control->name = std::move(name);
  control->owner = owner;
  handle.promise().control = control;
  TaskHandle result{control};
  MoveEarlierWaitsToDue();
  Run(handle);
  return result;
}

void TaskScheduler::Stop(const TaskHandle& handle) {
  const auto control = handle.Lock();
  if (!control || control->finished) return;
  const Handle coroutine = Handle::from_address(control->handle.address());
  Task::promise_type& promise = coroutine.promise();
  if (promise.state == TaskState::Running) {
    promise.stopRequested = true;  // its frame is on the stack; end it when it next suspends
    return;
  }
  Unqueue(coroutine);
  Finish(coroutine);
}

void TaskScheduler::Unqueue(Handle handle) {
  switch (handle.promise().state) {
    case TaskState::NextFrame:
      std::erase(_due.nextFrame, handle);
      std::erase(_begun.nextFrame, handle);
      break;
    case TaskState::EndOfFrame: std::erase(_endOfFrame, handle); break;
    default:
      std::erase(_due.timed, handle);
      std::erase(_begun.timed, handle);
      break;
  }
  // A batch being resumed keeps its positions; the stopped entry is blanked instead.
  std::replace(_batch.begin(), _batch.end(), handle, Handle{});
  std::replace(_endBatch.begin(), _endBatch.end(), handle, Handle{});
}

// A task that returned, threw or was asked to stop while it ran.
void TaskScheduler::End(Handle handle) {
  const Task::promise_type& promise = handle.promise();
  if (promise.failed) LogStepFailure(fmt::format("Task '{}'", promise.control->name), promise.control->error);
  Finish(handle);
}

void TaskScheduler::Finish(Handle handle) {
  // Keep the control alive past the frame's destruction so handles read "finished", not "gone".
  const std::shared_ptr<TaskControl> control = handle.promise().control;
  control->finished = true;
  control->operation.reset();
  handle.destroy();
}

bool TaskScheduler::IsDue(const Task::promise_type& promise) const {
  switch (promise.state) {
    case TaskState::GameSeconds: return _time.Time() + kTimeTolerance >= promise.wakeAt;
    case TaskState::RealSeconds: return _time.RealtimeSinceStartup() + kTimeTolerance >= promise.wakeAt;
    case TaskState::Operation: return promise.control->operation && promise.control->operation->done;
    default: return true;
  }
}

void TaskScheduler::ResumeDue() {
  // Gather everything due first: a task that resumes and waits again lands in _begun and so runs at
  // most once this frame. Waits begun in this frame (in Start, Update, a click) are in _begun too.
  MoveEarlierWaitsToDue();
  _batch.swap(_due.nextFrame);  // leaves _due.nextFrame empty: no wait joins it this frame
  size_t kept = 0;
  for (Handle handle : _due.timed) {
    if (IsDue(handle.promise())) {
      _batch.push_back(handle);
    } else {
      _due.timed[kept++] = handle;
    }
  }
  _due.timed.resize(kept);
  RunAll(_batch);
}

void TaskScheduler::ResumeEndOfFrame() {
  MoveEarlierWaitsToDue();
  _endBatch.swap(_endOfFrame);
  RunAll(_endBatch);
}

void TaskScheduler::RunAll(std::vector<Handle>& batch) {
  // Runs never add to a batch (Stop only blanks entries), so its storage stays put while it runs.
  for (const Handle& entry : batch) {
    if (entry) Run(entry);
  }
  batch.clear();
}

}  // namespace engine
