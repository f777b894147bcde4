#include "server/http/http_front.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "wire/build_info.h"
#include "engine/core/log.h"
#include "server/http/bad_request.h"
#include "server/http/clock_request.h"
#include "wire/http_date.h"

namespace server {
namespace {

constexpr time_t kSocketTimeoutSeconds = 5;

void SendError(httplib::Response& response, int status, const std::string& message) {
  response.status = status;
  response.set_content(nlohmann::json{{"error", message}}.dump(), "application/json");
}

// For the errors the library answers by itself, with no body.
std::string LibraryErrorMessage(int status, size_t maxBodyBytes) {
  switch (status) {
    case 400: return "malformed HTTP request";
    case 413: return fmt::format("the body is larger than {} bytes", maxBodyBytes);
    case 414: return "the request target is too long";
    default: return fmt::format("HTTP error {}", status);
  }
}

void ReuseAddressOnly(socket_t socket) {
  // Not SO_REUSEPORT: a second server on a taken port must fail, not share it.
  const int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

}  // namespace

HttpFront::HttpFront(HttpFrontOptions options)
    : _options(std::move(options)), _server(std::make_unique<httplib::Server>()) {
  _server->set_socket_options(ReuseAddressOnly);
  _server->set_payload_max_length(_options.maxBodyBytes);
  _server->set_read_timeout(kSocketTimeoutSeconds, 0);
  _server->set_write_timeout(kSocketTimeoutSeconds, 0);
  _server->set_keep_alive_timeout(kSocketTimeoutSeconds);
  AddBuiltInRoutes();
  AddChecks();
}

HttpFront::~HttpFront() {
  Stop();
  if (_thread.joinable()) _thread.join();
}

namespace {

HttpRequest ToRequest(const httplib::Request& request) {
  HttpRequest converted{.method = request.method, .path = request.path, .body = request.body,
                        .peer = request.remote_addr, .headers = {}};
  for (const auto& [name, value] : request.headers) {
    std::string lowerName = name;
    std::ranges::transform(lowerName, lowerName.begin(), [](unsigned char c) { return std::tolower(c); });
    converted.headers.emplace_back(std::move(lowerName), value);
  }
  return converted;
}

void Send(httplib::Response& response, const HttpResponse& answer) {
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) response.set_header(name, value);
  response.set_content(answer.body, answer.contentType);
}

HttpResponse JsonResponse(const nlohmann::json& body) {
  return HttpResponse{.status = 200, .contentType = "application/json", .body = body.dump(), .headers = {}};
}

}  // namespace

void HttpFront::AddRoute(std::string method, std::string path, HttpHandler handler) {
  if (_port != 0) throw std::logic_error("HttpFront: AddRoute after Bind");
  std::vector<std::string>& allowed = _allowedMethods[path];
  if (std::ranges::find(allowed, method) != allowed.end()) {
    throw std::logic_error(fmt::format("HttpFront: {} {} is served twice", method, path));
  }
  allowed.push_back(method);
  auto serve = [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
    Send(response, handler(ToRequest(request)));
  };
  if (method == "GET") {
    allowed.push_back("HEAD");  // the library answers HEAD from the GET route
    _server->Get(path, std::move(serve));
  } else if (method == "POST") {
    _server->Post(path, std::move(serve));
  } else {
    throw std::logic_error("HttpFront: no route kind for method " + method);
  }
}

void HttpFront::AddBuiltInRoutes() {
  AddRoute("GET", "/", [](const HttpRequest&) {
    return HttpResponse{.status = 200, .contentType = "text/plain", .body = "", .headers = {}};
  });
  AddRoute("GET", "/health", [](const HttpRequest&) {
    return JsonResponse({{"status", "ok"}, {"version", wire::kBuildVersion}});
  });
  if (!_options.testClock) return;
  AddRoute("POST", "/test/clock", [this](const HttpRequest& request) {
    ApplyClockRequest(_clock, request.body);
    const auto offset = std::chrono::duration<double>(_clock.Offset()).count();
    return JsonResponse({{"now", wire::FormatHttpDate(_clock.Now())}, {"offset_seconds", offset}});
  });
}

void HttpFront::AddChecks() {
  _server->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    const auto route = _allowedMethods.find(request.path);
    if (route == _allowedMethods.end()) {
      SendError(response, 404, "no such path: " + request.path);
      return httplib::Server::HandlerResponse::Handled;
    }
    const std::vector<std::string>& methods = route->second;
    if (std::ranges::find(methods, request.method) == methods.end()) {
      const std::string allowed = fmt::format("{}", fmt::join(methods, ", "));
      response.set_header("Allow", allowed);
      SendError(response, 405, fmt::format("{} is not allowed on {}; use {}", request.method, request.path, allowed));
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  _server->set_exception_handler([](const httplib::Request& request, httplib::Response& response,
                                    std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const BadRequest& bad) {
      SendError(response, 400, bad.what());
    } catch (const std::exception& failure) {
      engine::Log::Error(fmt::format("{} {} failed: {}", request.method, request.path, failure.what()));
      SendError(response, 500, "internal error");
    } catch (...) {
      engine::Log::Error(fmt::format("{} {} failed with an exception of no known kind", request.method, request.path));
      SendError(response, 500, "internal error");
    }
  });
  _server->set_error_handler(httplib::Server::HandlerWithResponse(
      [this](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        SendError(response, response.status, LibraryErrorMessage(response.status, _options.maxBodyBytes));
        return httplib::Server::HandlerResponse::Handled;
      }));
  _server->set_post_routing_handler([this](const httplib::Request&, httplib::Response& response) {
    response.set_header("Date", wire::FormatHttpDate(_clock.Now()));
  });
  _server->set_logger([](const httplib::Request& request, const httplib::Response& response) {
    engine::Log::Debug(fmt::format("{} {} {} ({} bytes) from {}:{}", request.method, request.path, response.status,
                                   response.body.size(), request.remote_addr, request.remote_port));
  });
}

uint16_t HttpFront::Bind() {
  if (_port != 0) throw std::logic_error("HttpFront: Bind called twice");
  const int port = _options.port == 0 ? _server->bind_to_any_port(_options.bind)
                                      : (_server->bind_to_port(_options.bind, _options.port) ? _options.port : -1);
  if (port <= 0) {
    throw std::runtime_error(fmt::format("cannot listen on {}:{} (address in use or not available here)",
                                         _options.bind, _options.port));
  }
  _port = static_cast<uint16_t>(port);
  return _port;
}

void HttpFront::Run() {
  {
    std::lock_guard lock(_stateMutex);
    if (_stopRequested) return;
    _serving = true;
  }
  engine::Log::Info(fmt::format("plunkfield-server {} serving HTTP on {}{}", wire::kBuildVersion, Address(),
                                _options.testClock ? " with the settable test clock" : ""));
  const bool clean = _server->listen_after_bind();
  _serveReturned = true;
  {
    std::lock_guard lock(_stateMutex);
    _serving = false;
  }
  if (!clean) throw std::runtime_error(fmt::format("the listening socket on {} failed", Address()));
  engine::Log::Info(fmt::format("plunkfield-server stopped serving HTTP on {}", Address()));
}

uint16_t HttpFront::Start() {
  const uint16_t port = Bind();
  _thread = std::thread([this] {
    try {
      Run();
    } catch (const std::exception& error) {
      engine::Log::Error(error.what());
    }
  });
  return port;
}

void HttpFront::Stop() {
  {
    std::lock_guard lock(_stateMutex);
    if (_stopRequested) return;
    _stopRequested = true;
    if (!_serving) return;
  }
  // A stop before the library has marked itself running would be lost, so wait for that first.
  while (!_server->is_running() && !_serveReturned) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  _server->stop();
}

std::string HttpFront::Address() const {
  if (_options.bind.find(':') != std::string::npos) return fmt::format("[{}]:{}", _options.bind, _port);
  return fmt::format("{}:{}", _options.bind, _port);
}

}  // namespace server
