/*
 * Finds a handler by path and then by method, and turns whatever the handler does into a response
 * that can be sent. Answer builds the 404 and 405 refusals itself and leaves the rest to Run,
 * while BodyLimit uses the same lookup to tell a route's limit without running it. Nothing here
 * locks, so every Add must be done before requests are answered on several threads.
 */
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

// A CR or LF would end the header line early, and the rest of the text would be read as further
// headers or body.
bool IsSafeHeaderText(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

// HEAD is served by the GET route.
std::string_view RoutedMethod(std::string_view method) { return method == "HEAD" ? "GET" : method; }

// The path for an error message when it is short plain ASCII, which can do no harm quoted back
// (a typo in it is then plain to see); anything else is never quoted.
std::string NoSuchPathMessage(const std::string& path) {
  constexpr size_t kMaxQuotedBytes = 128;
  // "/helth" is quoted, while a path with a decoded space or a non-ASCII byte is not.
  const bool quotable = path.size() <= kMaxQuotedBytes && std::ranges::all_of(path, [](char c) {
    return c > 0x20 && c < 0x7f;
  });
  return quotable ? "no such path: " + path : "no such path";
}

}  // namespace

void HttpRouter::Add(std::string method, std::string path, HttpHandler handler,
                     std::optional<size_t> maxBodyBytes) {
  // Checked before the path gets its entry: an entry with no routes would turn a 404 into a 405
  // with an empty Allow. HEAD is refused too, as GET routes cover it.
  if (method != "GET" && method != "POST") throw std::logic_error("HttpRouter: no route kind for method " + method);
  std::vector<Route>& routes = _routes[path];
  if (Find(routes, method) != nullptr) {
    throw std::logic_error(fmt::format("HttpRouter: {} {} is routed twice", method, path));
  }
  routes.push_back(Route{.method = std::move(method), .handler = std::move(handler), .maxBodyBytes = maxBodyBytes});
}

// The pointer leads into the vector, so it holds only until a route is added to that path.
const HttpRouter::Route* HttpRouter::Find(const std::vector<Route>& routes, std::string_view method) const {
  const auto route = std::ranges::find_if(routes, [&](const Route& entry) { return entry.method == method; });
  return route == routes.end() ? nullptr : &*route;
}

// No value means the route sets no limit of its own, and also covers an unknown path or method;
// HttpRequestParser then applies the general limit.
std::optional<size_t> HttpRouter::BodyLimit(std::string_view method, std::string_view path) const {
  const auto routes = _routes.find(path);
  if (routes == _routes.end()) return std::nullopt;
  const Route* route = Find(routes->second, RoutedMethod(method));
  return route == nullptr ? std::nullopt : route->maxBodyBytes;
}

HttpResponse HttpRouter::Answer(const HttpRequest& request) const {
  const auto routes = _routes.find(request.path);
  if (routes == _routes.end()) return ErrorResponse(404, NoSuchPathMessage(request.path));
  // The handler gets the request unchanged, so it sees "HEAD" as the method even when the GET
  // route serves it.
  if (const Route* route = Find(routes->second, RoutedMethod(request.method))) return Run(route->handler, request);
  // A path with only a GET route gives "GET, HEAD"; adding POST after it gives "GET, HEAD, POST".
  std::vector<std::string> methods;
  for (const Route& route : routes->second) {
    methods.push_back(route.method);
    if (route.method == "GET") methods.emplace_back("HEAD");
  }
  const std::string allowed = fmt::format("{}", fmt::join(methods, ", "));
  HttpResponse refusal = ErrorResponse(405, fmt::format("the method is not allowed here; use {}", allowed));
  refusal.headers.emplace_back("Allow", allowed);
  return refusal;
}

HttpResponse HttpRouter::Run(const HttpHandler& handler, const HttpRequest& request) const {
  try {
    HttpResponse response = handler(request);
    // One unsendable header discards the whole response, and control falls through to the 500 at
    // the end.
    const bool safe = IsSafeHeaderText(response.contentType) &&
                      std::ranges::all_of(response.headers, [](const auto& header) {
                        return !header.first.empty() && IsSafeHeaderText(header.first) && IsSafeHeaderText(header.second);
                      });
    if (safe) return response;
    engine::Log::Error(fmt::format("{} {}: the handler answered a header that cannot be sent", request.method,
                                   request.path));
  } catch (const BadRequest& bad) {
    // Only a BadRequest's message reaches the client; the text of other exceptions goes to the
    // log.
    return ErrorResponse(400, bad.what());
  } catch (const std::exception& failure) {
    engine::Log::Error(fmt::format("{} {} failed: {}", request.method, request.path, failure.what()));
  } catch (...) {
    engine::Log::Error(fmt::format("{} {} failed with an exception of no known kind", request.method, request.path));
  }
  return ErrorResponse(500, "internal error");
}

}  // namespace server
