#include "platform/http/http_error.h"

#include <spdlog/fmt/fmt.h>

#include <utility>

namespace platform {

const char* HttpErrorKindName(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::BadUrl: return "BadUrl";
    case HttpErrorKind::ConnectionFailed: return "ConnectionFailed";
    case HttpErrorKind::TimedOut: return "TimedOut";
    case HttpErrorKind::Transfer: return "Transfer";
    case HttpErrorKind::Canceled: return "Canceled";
  }
  return "Unknown";
}

HttpError::HttpError(HttpErrorKind kind, std::string url, const std::string& detail)
    : std::runtime_error(fmt::format("{}: {}", url, detail)), _kind(kind), _url(std::move(url)) {}

HttpError::HttpError(HttpErrorKind kind, std::string_view method, std::string url, const std::string& detail)
    : std::runtime_error(fmt::format("{} {}: {}", method, url, detail)), _kind(kind), _url(std::move(url)) {}

}  // namespace platform
