#include "platform/http/account_operation.h"

#include <stdexcept>
#include <utility>

#include "platform/http/http_client.h"
#include "platform/http/http_error.h"

namespace platform {

AccountOperation::AccountOperation(HttpClient& http, HttpRequest request, std::chrono::milliseconds timeout,
                                   AnswerText answered, FailureText failed)
    : _http(&http), _request(std::move(request)), _timeout(timeout), _answered(answered), _failed(failed) {}

bool AccountOperation::MoveNext() {
  if (_finished) return false;
  if (!_answer) {
    _answer = _http->SendAsync(std::move(_request), _timeout);
    return true;
  }
  if (!_answer->IsDone()) return true;  // driven faster than the answer came: the same wait again
  try {
    _result = _answered(_answer->await_resume());
  } catch (const HttpError& failure) {
    _result = _failed(failure);
  }
  _answer.reset();
  _finished = true;
  return false;
}

AnswerWait AccountOperation::Current() const {
  if (!_answer) throw std::logic_error("AccountOperation::Current: no wait outside a step");
  return AnswerWait(*_answer);
}

}  // namespace platform
