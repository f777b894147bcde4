#include "platform/http/http_client.h"

#include <httplib.h>
#include <spdlog/fmt/fmt.h>

#include <stdexcept>
#include <utility>

#include "platform/http/http_error.h"
#include "platform/http/http_url.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often the closing client cuts the worker's connection again: a cut that lands before the
// request opens its socket does nothing, so it is repeated until the worker has gone.
constexpr std::chrono::milliseconds kCutRetry{5};

HttpError ErrorFor(httplib::Error error, const HttpRequest& request, const HttpUrl& parsed,
                   std::chrono::milliseconds timeout, Clock::duration elapsed) {
  const auto fail = [&request](HttpErrorKind kind, const std::string& detail) {
    return HttpError(kind, request.method, request.url, detail);
  };
  switch (error) {
    case httplib::Error::Connection:
      return fail(HttpErrorKind::ConnectionFailed,
                  fmt::format("could not connect to {}:{} (refused, unreachable or unknown host)", parsed.host,
                              parsed.port));
    case httplib::Error::ConnectionTimeout:
      return fail(HttpErrorKind::TimedOut, fmt::format("timed out: no connection within {} ms", timeout.count()));
    case httplib::Error::Read:
      // The client reports a read time-out and a connection closed early alike; the clock tells them apart.
      if (elapsed >= timeout) {
        return fail(HttpErrorKind::TimedOut, fmt::format("timed out: no answer within {} ms", timeout.count()));
      }
      return fail(HttpErrorKind::Transfer, "the connection closed before a complete HTTP answer");
    case httplib::Error::Write: return fail(HttpErrorKind::Transfer, "the request could not be sent");
    default: return fail(HttpErrorKind::Transfer, "request failed: " + httplib::to_string(error));
  }
}

void SetTimeouts(httplib::Client& client, std::chrono::milliseconds timeout) {
  const auto seconds = static_cast<time_t>(timeout.count() / 1000);
  const auto micros = static_cast<time_t>(timeout.count() % 1000 * 1000);
  client.set_connection_timeout(seconds, micros);
  client.set_read_timeout(seconds, micros);
  client.set_write_timeout(seconds, micros);
}

void CheckTimeout(const HttpRequest& request, std::chrono::milliseconds timeout) {
  if (timeout <= std::chrono::milliseconds::zero()) {
    throw std::invalid_argument(fmt::format("{} {}: the time-out must be positive, not {} ms", request.method,
                                            request.url, timeout.count()));
  }
}

HttpResponse Perform(httplib::Client& client, const HttpRequest& request, const HttpUrl& parsed,
                     std::chrono::milliseconds timeout) {
  SetTimeouts(client, timeout);
  const Clock::time_point started = Clock::now();
  const httplib::Headers headers(request.headers.begin(), request.headers.end());
  httplib::Result result = request.method == "POST"
                               ? client.Post(parsed.target, headers, request.body, request.contentType)
                               : client.Get(parsed.target, headers);
  if (!result) throw ErrorFor(result.error(), request, parsed, timeout, Clock::now() - started);
  HttpResponse response;
  response.status = static_cast<int32_t>(result->status);
  for (const auto& [name, value] : result->headers) response.headers.Add(name, value);
  response.body = std::move(result->body);
  return response;
}

void CheckMethod(const HttpRequest& request) {
  if (request.method != "GET" && request.method != "POST") {
    throw std::invalid_argument(fmt::format("{} {}: the client sends GET and POST only", request.method, request.url));
  }
}

}  // namespace

HttpClient::~HttpClient() {
  std::deque<Job> canceled;
  {
    std::unique_lock lock(_mutex);
    _stopping = true;
    canceled.swap(_queue);
    _wake.notify_all();
    if (_worker.joinable()) {
      while (!_workerExited.wait_for(lock, kCutRetry, [this] { return _workerDone; })) {
        if (_inFlight) _inFlight->stop();
      }
    }
  }
  if (_worker.joinable()) _worker.join();
  for (Job& job : canceled) {
    job.result.Fail(std::make_exception_ptr(HttpError(HttpErrorKind::Canceled, job.request.method, job.request.url,
                                                      "canceled: the client was closed before the request ran")));
  }
}

HttpResponse HttpClient::Send(const HttpRequest& request, std::chrono::milliseconds timeout) const {
  CheckMethod(request);
  CheckTimeout(request, timeout);
  const HttpUrl parsed = HttpUrl::Parse(request.url);
  httplib::Client client(parsed.host, parsed.port);
  return Perform(client, request, parsed, timeout);
}

engine::Pending<HttpResponse> HttpClient::SendAsync(HttpRequest request, std::chrono::milliseconds timeout) {
  CheckMethod(request);
  CheckTimeout(request, timeout);
  engine::Pending<HttpResponse> result;
  {
    std::lock_guard lock(_mutex);
    if (!_worker.joinable()) _worker = std::thread([this] { RunWorker(); });
    _queue.push_back(Job{std::move(request), timeout, result});
  }
  _wake.notify_one();
  return result;
}

void HttpClient::RunWorker() {
  for (;;) {
    std::unique_lock lock(_mutex);
    _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
    if (_stopping) break;
    Job job = std::move(_queue.front());
    _queue.pop_front();
    lock.unlock();
    RunJob(job);
  }
  std::lock_guard lock(_mutex);
  _workerDone = true;
  _workerExited.notify_all();
}

void HttpClient::RunJob(Job& job) {
  try {
    const HttpUrl parsed = HttpUrl::Parse(job.request.url);
    httplib::Client client(parsed.host, parsed.port);
    {
      std::lock_guard lock(_mutex);
      if (_stopping) {
        throw HttpError(HttpErrorKind::Canceled, job.request.method, job.request.url,
                        "canceled: the client was closed before the request ran");
      }
      _inFlight = &client;
    }
    struct Release {
      HttpClient& owner;
      ~Release() {
        std::lock_guard lock(owner._mutex);
        owner._inFlight = nullptr;
      }
    } release{*this};
    HttpResponse response = Perform(client, job.request, parsed, job.timeout);
    job.result.Complete(std::move(response));
  } catch (const HttpError& error) {
    bool closing = false;
    {
      std::lock_guard lock(_mutex);
      closing = _stopping;
    }
    if (closing && error.Kind() != HttpErrorKind::Canceled) {
      job.result.Fail(std::make_exception_ptr(HttpError(HttpErrorKind::Canceled, job.request.method, job.request.url,
                                                        "canceled: the client was closed while the request ran")));
    } else {
      job.result.Fail(std::current_exception());
    }
  } catch (...) {
    job.result.Fail(std::current_exception());
  }
}

}  // namespace platform
