#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace engine {

class Component;

// Where a task is: not started yet, on the stack (its frame is executing), or waiting for something.
// Only the waits change it, so a task that returned or threw still reads Running.
enum class TaskState : uint8_t {
  NotStarted,
  Running,
  NextFrame,
  EndOfFrame,
  GameSeconds,
  RealSeconds,
  Operation,
};

// Completion flag of an outside operation; set from any thread.
struct OperationFlag {
  std::atomic<bool> done{false};
};

class Task;

// What handles see of a started task; owned by the task's coroutine frame, watched weakly.
// Also holds what a resume rarely touches, to keep the hot promise small.
struct TaskControl {
  std::coroutine_handle<> handle;
  std::string name;
  Component* owner = nullptr;
  std::shared_ptr<OperationFlag> operation;
  std::exception_ptr error;
  bool finished = false;
};

// A timed task: a coroutine that runs across frames. Move-only; it does nothing until a component
// starts it, which runs it at once up to its first wait.
class Task {
 public:
  // The hot state lives in the promise, inside the coroutine frame, so resuming touches one block.
  struct promise_type {
    std::shared_ptr<TaskControl> control;
    // A timed wait's length as the awaiter records it; the scheduler adds the clock's reading when
    // it queues the task, so the frame needs no pointer to the clock.
    double wakeAt = 0;
    TaskState state = TaskState::NotStarted;
    bool stopRequested = false;
    bool failed = false;

    // Frames come from a pool so that the frames of many tasks sit close together in memory.
    static void* operator new(size_t size);
    static void operator delete(void* frame, size_t size) noexcept;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {
      control->error = std::current_exception();
      failed = true;
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(_handle, {}); }

 private:
  explicit Task(Handle handle) : _handle(handle) {}
  Handle _handle;
};

// A handle to a started task; empty when default-made. Reading it never keeps a task alive.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::weak_ptr<TaskControl> control) : _control(std::move(control)), _set(true) {}
  // True while the task has neither finished nor been stopped.
  bool Running() const;
  // True when the handle was ever set (a handle keeps its value after its task ends).
  bool IsSet() const { return _set; }
  std::string Name() const;
  std::shared_ptr<TaskControl> Lock() const { return _control.lock(); }

 private:
  std::weak_ptr<TaskControl> _control;
  bool _set = false;
};

namespace task_detail {
inline void SuspendFor(std::coroutine_handle<Task::promise_type> handle, TaskState wait, double seconds) {
  handle.promise().wakeAt = seconds;
  handle.promise().state = wait;
}
}  // namespace task_detail

// co_await WaitSeconds(s): resumes in the first frame whose game time is s seconds (scaled) later.
// The constructors let `WaitSeconds(s)` compile on compilers without parenthesised aggregate init.
struct WaitSeconds {
  explicit WaitSeconds(double seconds_) : seconds(seconds_) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    task_detail::SuspendFor(h, TaskState::GameSeconds, seconds);
  }
  void await_resume() const noexcept {}
};

// co_await WaitRealtime(s): as WaitSeconds but in real time, whatever the time scale.
struct WaitRealtime {
  explicit WaitRealtime(double seconds_) : seconds(seconds_) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    task_detail::SuspendFor(h, TaskState::RealSeconds, seconds);
  }
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resumes in the task phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    h.promise().state = TaskState::NextFrame;
  }
  void await_resume() const noexcept {}
};

// co_await EndOfFrame(): resumes after this frame has been rendered.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    h.promise().state = TaskState::EndOfFrame;
  }
  void await_resume() const noexcept {}
};

// The result of an outside operation (a network request on a worker thread, say). Complete or Fail
// from any thread, once; a task that awaits it resumes in the first frame after completion and gets
// the value, or the error rethrown.
template <class T>
class Pending {
 public:
  Pending() : _shared(std::make_shared<Shared>()) {}

  void Complete(T value) {
    {
      std::lock_guard lock(_shared->mutex);
      if (_shared->flag->done) return;
      _shared->value = std::move(value);
    }
    _shared->flag->done = true;
  }
  void Fail(std::exception_ptr error) {
    {
      std::lock_guard lock(_shared->mutex);
      if (_shared->flag->done) return;
      _shared->error = std::move(error);
    }
    _shared->flag->done = true;
  }
  bool IsDone() const { return _shared->flag->done; }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    h.promise().control->operation = _shared->flag;
    h.promise().state = TaskState::Operation;
  }
  T await_resume() const {
    std::lock_guard lock(_shared->mutex);
    if (_shared->error) std::rethrow_exception(_shared->error);
    return std::move(*_shared->value);
  }

 private:
  struct Shared {
    std::mutex mutex;
    std::optional<T> value;
    std::exception_ptr error;
    std::shared_ptr<OperationFlag> flag = std::make_shared<OperationFlag>();
  };
  std::shared_ptr<Shared> _shared;
};

}  // namespace engine
