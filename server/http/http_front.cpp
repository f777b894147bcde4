/*
 * Ties the routes, the clock and the listening socket to an HttpEventLoop that exists only while
 * Run serves. Routes, hook and health reports are gathered first. Once Bind has set _port, the
 * setters throw, because worker threads then read those tables without a lock. _stateMutex guards
 * _stopRequested and _loop, the two things Stop shares with Run.
 */
#include "server/http/http_front.h"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include <chrono>
#include <stdexcept>
#include <utility>

#include "wire/build_info.h"
#include "engine/core/log.h"
#include "server/http/clock_request.h"
#include "wire/http_date.h"

namespace server {
namespace {

HttpResponse JsonResponse(const nlohmann::json& body) {
  return HttpResponse{.status = 200, .contentType = "application/json", .body = body.dump(), .headers = {}};
}

}  // namespace

HttpFront::HttpFront(HttpFrontOptions options) : _options(std::move(options)) { AddBuiltInRoutes(); }

// The thread that Start creates uses this object, so it must be joined before the members go. A
// Run on a caller's own thread is stopped here but not waited for.
HttpFront::~HttpFront() {
  Stop();
  if (_thread.joinable()) _thread.join();
}

void HttpFront::AddRoute(std::string method, std::string path, HttpHandler handler,
                         std::optional<size_t> maxBodyBytes) {
  if (_port != 0) throw std::logic_error("HttpFront: AddRoute after Bind");
  _router.Add(std::move(method), std::move(path), std::move(handler), maxBodyBytes);
}

void HttpFront::OnRefusal(HttpRefusalHook hook) {
  if (_port != 0) throw std::logic_error("HttpFront: OnRefusal after Bind");
  _onRefusal = std::move(hook);
}

void HttpFront::AddHealthReport(std::string name, std::function<nlohmann::json()> report) {
  if (_port != 0) throw std::logic_error("HttpFront: AddHealthReport after Bind");
  _healthReports.emplace_back(std::move(name), std::move(report));
}

void HttpFront::AddBuiltInRoutes() {
  AddRoute("GET", "/", [](const HttpRequest&) {
    return HttpResponse{.status = 200, .contentType = "text/plain", .body = "", .headers = {}};
  });
  AddRoute("GET", "/health", [this](const HttpRequest&) {
    nlohmann::json body{{"status", "ok"}, {"version", wire::kBuildVersion}};
    // A report that throws fails the whole request: HttpRouter::Run turns the exception into a
    // 500.
    for (const auto& [name, report] : _healthReports) body[name] = report();
    return JsonResponse(body);
  });
  if (!_options.testClock) return;
  AddRoute("POST", "/test/clock", [this](const HttpRequest& request) {
    ApplyClockRequest(_clock, request.body);
    const auto offset = std::chrono::duration<double>(_clock.Offset()).count();
    return JsonResponse({{"now", wire::FormatHttpDate(_clock.Now())}, {"offset_seconds", offset}});
  });
}

uint16_t HttpFront::Bind() {
  if (_port != 0) throw std::logic_error("HttpFront: Bind called twice");
  _listening = OpenListeningSocket(_options.bind, _options.port);
  // Set only once the socket is open, so after a failed Bind the front still counts as unbound.
  _port = _listening->port;
  return _port;
}

void HttpFront::Run() {
  HttpEventLoop* loop = nullptr;
  {
    // Checking the flag and publishing _loop under one lock means a concurrent Stop is either seen
    // here or finds a loop to stop. The flag is never cleared, so a stopped front does not serve
    // again.
    std::lock_guard lock(_stateMutex);
    if (_stopRequested) return;
    if (!_listening) throw std::logic_error("HttpFront: Run before Bind");
    _loop = std::make_unique<HttpEventLoop>(_listening->socket.Get(), _router, _clock, _options.serving, _onRefusal);
    loop = _loop.get();
  }
  engine::Log::Info(fmt::format("plunkfield-server {} serving HTTP on {}{}", wire::kBuildVersion, Address(),
                                _options.testClock ? " with the settable test clock" : ""));
  try {
    // Runs without the lock, since Stop needs that mutex to reach the loop.
    loop->Run();
  } catch (...) {
    // The loop is destroyed under the lock so that Stop cannot call into it halfway.
    std::lock_guard lock(_stateMutex);
    _loop.reset();
    throw;
  }
  {
    std::lock_guard lock(_stateMutex);
    _loop.reset();
  }
  engine::Log::Info(fmt::format("plunkfield-server stopped serving HTTP on {}", Address()));
}

uint16_t HttpFront::Start() {
  // Binding on the caller's thread lets a failure reach the caller as an exception.
  const uint16_t port = Bind();
  _thread = std::thread([this] {
    // An exception leaving a thread's function would end the process.
    try {
      Run();
    } catch (const std::exception& error) {
      engine::Log::Error(error.what());
    }
  });
  return port;
}

void HttpFront::Stop() {
  std::lock_guard lock(_stateMutex);
  _stopRequested = true;
  if (_loop) _loop->Stop();
}

std::string HttpFront::Address() const {
  if (_options.bind.find(':') != std::string::npos) return fmt::format("[{}]:{}", _options.bind, _port);
  return fmt::format("{}:{}", _options.bind, _port);
}

}  // namespace server
