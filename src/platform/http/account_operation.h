#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/task.h"
#include "platform/http/answer_wait.h"
#include "platform/http/http_request.h"
#include "platform/http/http_response.h"

namespace platform {

class HttpClient;
class HttpError;

// One account-service call as a step-wise operation: a sequence of waits whose last value is the
// result text. A task drives it with
//     while (operation.MoveNext()) co_await operation.Current();
//     const std::string& result = operation.Result();
// The first step sends the request (on the client's worker thread); the next one reads the answer
// and ends the operation (a step taken before the answer came yields the same wait again). An
// operation given up half-way leaves its request to finish unheard.
class AccountOperation {
 public:
  using AnswerText = std::string (*)(const HttpResponse& answer);
  using FailureText = std::string (*)(const HttpError& failure);

  AccountOperation(HttpClient& http, HttpRequest request, std::chrono::milliseconds timeout, AnswerText answered,
                   FailureText failed);

  // Advances by one step: true when there is a further wait (Current), false once the result is there.
  bool MoveNext();
  // The wait the last MoveNext yielded; only while it answered true.
  AnswerWait Current() const;
  // The result text; the empty text until MoveNext has answered false.
  const std::string& Result() const { return _result; }

 private:
  HttpClient* _http;
  HttpRequest _request;
  std::chrono::milliseconds _timeout;
  AnswerText _answered;
  FailureText _failed;
  std::optional<engine::Pending<HttpResponse>> _answer;
  bool _finished = false;
  std::string _result;
};

}  // namespace platform
