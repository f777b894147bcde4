#include "server/data_folder.h"

#include <cstdlib>
#include <stdexcept>

namespace server {
namespace {

// An environment variable's path, when it is set to an absolute one (relative ones are ignored, as
// the XDG rules ask).
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {};
  const std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path DefaultDataFolder() {
  if (const auto xdg = AbsoluteFromEnvironment("XDG_DATA_HOME"); !xdg.empty()) return xdg / "plunkfield-server";
  if (const auto home = AbsoluteFromEnvironment("HOME"); !home.empty()) {
    return home / ".local" / "share" / "plunkfield-server";
  }
  throw std::runtime_error("no data folder: set --data-dir, XDG_DATA_HOME or HOME");
}

}  // namespace server
