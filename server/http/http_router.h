#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/http/http_handler.h"

namespace server {

// Finds the handler of a request by method and path and turns whatever it does into an answer:
// 404 for an unknown path, 405 with "Allow" for another method, 400 for BadRequest, 500 for any
// other exception. HEAD runs the GET handler (the body is left out when written).
class HttpRouter {
 public:
  // Throws std::logic_error for a method and path already routed, or a method other than GET/POST.
  void Add(std::string method, std::string path, HttpHandler handler);

  // Never throws.
  HttpResponse Answer(const HttpRequest& request) const;

 private:
  HttpResponse Run(const HttpHandler& handler, const HttpRequest& request) const;

  std::map<std::string, std::vector<std::pair<std::string, HttpHandler>>> _routes;  // by path, then method
};

}  // namespace server
