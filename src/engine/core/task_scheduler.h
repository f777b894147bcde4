#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_time.h"
#include "engine/core/task.h"

namespace engine {

// Runs timed tasks. A task belongs to a component and dies with it; the scheduler keeps the waiting
// ones in one queue per kind of wait and resumes each at most once per frame. A wait never ends in
// the task phase of the frame it began in: waits begun in the current frame sit in queues of their
// own until a later frame, so no task carries a frame stamp. Queues hold the bare coroutine handles,
// so a frame of resumes touches little memory. Main thread only.
class TaskScheduler {
 public:
  explicit TaskScheduler(const GameTime& time) : _time(time) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs `task` at once up to its first wait, then keeps it. `owner` may be null for engine tasks.
  TaskHandle Start(Component* owner, std::string name, Task task);
  // Ends the task at once: its frame is freed and it never resumes. A task that stops itself ends at
  // its next wait.
  void Stop(const TaskHandle& handle);

  // Frame phase 4: tasks whose wait is over.
  void ResumeDue();
  // Frame phase 6: tasks waiting for the end of the frame.
  void ResumeEndOfFrame();

  size_t WaitingCount() const { return _due.Size() + _begun.Size() + _endOfFrame.size(); }
  const GameTime& Time() const { return _time; }

 private:
  using Handle = Task::Handle;
  // The waits ResumeDue looks at, each in the order they began.
  struct Queues {
    std::vector<Handle> nextFrame;
    std::vector<Handle> timed;  // game seconds, real seconds, operations
    size_t Size() const { return nextFrame.size() + timed.size(); }
  };

  // Resumes a task and queues it for its next wait, or ends it.
  void Run(Handle handle);
  void Enqueue(Handle handle);
  void End(Handle handle);
  void Finish(Handle handle);
  void Unqueue(Handle handle);
  bool IsDue(const Task::promise_type& promise) const;
  // Moves waits begun in an earlier frame from _begun to _due. Called before any task runs: the frame
  // does not change while tasks run, so _begun then takes only waits of the current frame.
  void MoveEarlierWaitsToDue();
  void RunAll(std::vector<Handle>& batch);

  const GameTime& _time;
  Queues _due;    // begun before frame _begunFrame
  Queues _begun;  // begun in frame _begunFrame
  int64_t _begunFrame = -1;
  std::vector<Handle> _endOfFrame;
  std::vector<Handle> _batch;
  std::vector<Handle> _endBatch;
};

}  // namespace engine
