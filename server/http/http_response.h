#pragma once

#include <string>
#include <utility>
#include <vector>

namespace server {

// What a route handler answers. The front adds Date, Content-Length and Connection itself.
struct HttpResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // extra headers, e.g. Retry-After
};

}  // namespace server
