#include "server/http/http_router.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/log.h"
#include "server/http/bad_request.h"
#include "server/http/error_response.h"

namespace server {
namespace {

bool IsSafeHeaderText(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

std::string AllowedMethods(const std::vector<std::pair<std::string, HttpHandler>>& routes) {
  std::vector<std::string> methods;
  for (const auto& route : routes) {
    methods.push_back(route.first);
    if (route.first == "GET") methods.emplace_back("HEAD");
  }
  return fmt::format("{}", fmt::join(methods, ", "));
}

}  // namespace

void HttpRouter::Add(std::string method, std::string path, HttpHandler handler) {
  if (method != "GET" && method != "POST") throw std::logic_error("HttpRouter: no route kind for method " + method);
  auto& routes = _routes[path];
  if (std::ranges::any_of(routes, [&](const auto& route) { return route.first == method; })) {
    throw std::logic_error(fmt::format("HttpRouter: {} {} is routed twice", method, path));
  }
  routes.emplace_back(std::move(method), std::move(handler));
}

HttpResponse HttpRouter::Answer(const HttpRequest& request) const {
  // The path is never quoted back: it may hold any byte.
  const auto routes = _routes.find(request.path);
  if (routes == _routes.end()) return ErrorResponse(404, "no such path");
  const std::string_view method = request.method == "HEAD" ? std::string_view("GET") : std::string_view(request.method);
  const auto route = std::ranges::find_if(routes->second, [&](const auto& entry) { return entry.first == method; });
  if (route == routes->second.end()) {
    const std::string allowed = AllowedMethods(routes->second);
    HttpResponse refusal = ErrorResponse(405, fmt::format("the method is not allowed here; use {}", allowed));
    refusal.headers.emplace_back("Allow", allowed);
    return refusal;
  }
  return Run(route->second, request);
}

HttpResponse HttpRouter::Run(const HttpHandler& handler, const HttpRequest& request) const {
  try {
    HttpResponse response = handler(request);
    const bool safe = IsSafeHeaderText(response.contentType) &&
                      std::ranges::all_of(response.headers, [](const auto& header) {
                        return !header.first.empty() && IsSafeHeaderText(header.first) && IsSafeHeaderText(header.second);
                      });
    if (safe) return response;
    engine::Log::Error(fmt::format("{} {}: the handler answered a header that cannot be sent", request.method,
                                   request.path));
  } catch (const BadRequest& bad) {
    return ErrorResponse(400, bad.what());
  } catch (const std::exception& failure) {
    engine::Log::Error(fmt::format("{} {} failed: {}", request.method, request.path, failure.what()));
  } catch (...) {
    engine::Log::Error(fmt::format("{} {} failed with an exception of no known kind", request.method, request.path));
  }
  return ErrorResponse(500, "internal error");
}

}  // namespace server
