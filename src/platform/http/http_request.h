#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// One request as the client sends it. A body goes with its content type; GET sends none.
struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // plain HTTP, as HttpUrl::Parse reads it
  std::string body;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers{};  // extra fields, e.g. Authorization

  static HttpRequest Get(std::string url) { return {"GET", std::move(url), {}, {}}; }
  static HttpRequest PostJson(std::string url, std::string body) {
    return {"POST", std::move(url), std::move(body), "application/json"};
  }
};

}  // namespace platform
