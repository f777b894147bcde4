#include "platform/http/server_url_setting.h"

#include <spdlog/fmt/fmt.h>

#include <stdexcept>

#include "engine/app/settings.h"
#include "platform/http/http_error.h"
#include "platform/http/http_url.h"

namespace platform {

std::string CheckedServerUrl(const engine::Settings& settings, const char* key) {
  std::string url = settings.GetString(key);
  try {
    HttpUrl::Parse(url);
  } catch (const HttpError& error) {
    throw std::invalid_argument(fmt::format("setting {}: {}", key, error.what()));
  }
  return url;
}

}  // namespace platform
