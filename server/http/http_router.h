#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/http/http_handler.h"

namespace server {

// Finds the handler of a request by method and path and turns whatever it does into an answer:
// 404 for an unknown path, 405 with "Allow" for another method, 400 for BadRequest, 500 for any
// other exception. HEAD runs the GET handler (the body is left out when written).
class HttpRouter {
 public:
  // `maxBodyBytes`: a body limit of the route's own, below the front's, checked before the body
  // is read. Throws std::logic_error for a method and path already routed, or a method other
  // than GET/POST.
  void Add(std::string method, std::string path, HttpHandler handler,
           std::optional<size_t> maxBodyBytes = std::nullopt);

  // The route's own body limit; nothing when it has none or there is no such route.
  std::optional<size_t> BodyLimit(std::string_view method, std::string_view path) const;

  // Never throws.
  HttpResponse Answer(const HttpRequest& request) const;

 private:
  struct Route {
    std::string method;
    HttpHandler handler;
    std::optional<size_t> maxBodyBytes;
  };

  const Route* Find(const std::vector<Route>& routes, std::string_view method) const;
  HttpResponse Run(const HttpHandler& handler, const HttpRequest& request) const;

  std::map<std::string, std::vector<Route>, std::less<>> _routes;  // by path, then method
};

}  // namespace server
