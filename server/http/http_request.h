#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// One parsed request as a route handler sees it.
struct HttpRequest {
  std::string method;
  std::string path;  // decoded, without the query
  std::string body;
  std::string peer;  // the remote address, without the port
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, in arrival order

  // The first header of that name, "" when absent. `lowerCaseName` must be in lower case.
  std::string Header(std::string_view lowerCaseName) const {
    for (const auto& [name, value] : headers) {
      if (name == lowerCaseName) return value;
    }
    return "";
  }
};

}  // namespace server
