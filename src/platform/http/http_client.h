#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/task.h"
#include "platform/http/http_request.h"
#include "platform/http/http_response.h"

namespace httplib {
class Client;
}

namespace platform {

// A plain-HTTP client for GET and POST requests.
//
// `timeout` bounds each phase of a request (connecting, sending, each wait for more of the answer);
// it must be positive. Errors before a response arrives throw (or fail the Pending with) HttpError
// naming the method and URL; a response with an error status is returned as it is.
//
// Send blocks the calling thread and may be called from any thread. SendAsync queues the request
// for the client's one worker thread (started on first use) and returns at once; requests run one
// after another in the order given. Destroying the client cuts the connection of the request in
// progress and fails it and the queued ones with HttpErrorKind::Canceled, so it never waits out a
// time-out. A Pending outlives the client.
class HttpClient {
 public:
  HttpClient() = default;
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpResponse Send(const HttpRequest& request, std::chrono::milliseconds timeout) const;
  HttpResponse Get(const std::string& url, std::chrono::milliseconds timeout) const {
    return Send(HttpRequest::Get(url), timeout);
  }

  engine::Pending<HttpResponse> SendAsync(HttpRequest request, std::chrono::milliseconds timeout);
  engine::Pending<HttpResponse> GetAsync(std::string url, std::chrono::milliseconds timeout) {
    return SendAsync(HttpRequest::Get(std::move(url)), timeout);
  }

 private:
  struct Job {
    HttpRequest request;
    std::chrono::milliseconds timeout;
    engine::Pending<HttpResponse> result;
  };

  void RunWorker();
  void RunJob(Job& job);

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _queue;
  bool _stopping = false;
  bool _workerDone = false;
  httplib::Client* _inFlight = nullptr;  // the worker's connection while a request runs
  std::condition_variable _workerExited;
  std::thread _worker;
};

}  // namespace platform
