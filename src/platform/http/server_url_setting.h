#pragma once

#include <string>

namespace engine {
class Settings;
}

namespace platform {

// Where plunkfield-server answers on this machine with its default HTTP port: every service's
// address setting points there unless told otherwise.
inline constexpr const char* kLocalServerUrl = "http://127.0.0.1:28080/";

// The address in setting `key`, as given, once HttpUrl::Parse accepts it; otherwise throws
// std::invalid_argument "setting KEY: what is wrong with it".
std::string CheckedServerUrl(const engine::Settings& settings, const char* key);

}  // namespace platform
