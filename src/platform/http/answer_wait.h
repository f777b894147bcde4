#pragma once

#include <coroutine>

#include "engine/core/task.h"
#include "platform/http/http_response.h"

namespace platform {

// A wait for an asynchronous request that leaves its answer where it is: a task that co_awaits it
// resumes in the first frame after the answer (or the failure) came, and the answer is read by
// whoever keeps the Pending, not by the task.
class AnswerWait {
 public:
  explicit AnswerWait(engine::Pending<HttpResponse> answer) : _answer(std::move(answer)) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<engine::Task::promise_type> handle) const { _answer.await_suspend(handle); }
  void await_resume() const noexcept {}

 private:
  engine::Pending<HttpResponse> _answer;
};

}  // namespace platform
