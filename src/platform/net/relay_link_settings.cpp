#include "platform/net/relay_link_settings.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/app/settings.h"

namespace platform {
namespace {

constexpr double kMaxTimeoutSeconds = 60.0;
constexpr size_t kMaxHostBytes = 253;  // the longest DNS name

std::invalid_argument Refused(const char* key, const std::string& why) {
  return std::invalid_argument(fmt::format("setting {}: {}", key, why));
}

std::chrono::milliseconds TimeoutFrom(const engine::Settings& settings, const char* key) {
  const double seconds = settings.GetDouble(key);
  if (!(seconds > 0 && seconds <= kMaxTimeoutSeconds)) {
    throw Refused(key, fmt::format("the time-out must be above 0 and at most {} seconds, not {}", kMaxTimeoutSeconds,
                                   seconds));
  }
  return std::max(std::chrono::milliseconds(1), std::chrono::milliseconds(std::llround(seconds * 1000)));
}

}  // namespace

void DefineRelayLinkSettings(engine::Settings& settings) {
  settings.Define(RelayLinkSettings::kHostKey, std::string(RelayLinkSettings::kDefaultHost),
                  "Host name or address of plunkfield-server's room relay, for the two-player race.");
  settings.Define(RelayLinkSettings::kPortKey, RelayLinkSettings::kDefaultPort,
                  "UDP port of the room relay (plunkfield-server --relay-port); 1 to 65535.");
  settings.Define(RelayLinkSettings::kConnectTimeoutKey, RelayLinkSettings::kDefaultConnectTimeoutSeconds,
                  "Seconds to reach the relay and be let in before the connection counts as failed; above 0, at "
                  "most 60.");
  settings.Define(RelayLinkSettings::kDropTimeoutKey, RelayLinkSettings::kDefaultDropTimeoutSeconds,
                  "Seconds of silence from a connected relay after which the connection counts as lost; above 0, "
                  "at most 60.");
}

RelayLinkSettings RelayLinkSettingsFrom(const engine::Settings& settings) {
  RelayLinkSettings checked;
  checked.host = settings.GetString(RelayLinkSettings::kHostKey);
  if (checked.host.empty() || checked.host.size() > kMaxHostBytes) {
    throw Refused(RelayLinkSettings::kHostKey,
                  fmt::format("the host must be 1 to {} bytes, not {}", kMaxHostBytes, checked.host.size()));
  }
  const int64_t port = settings.GetInt(RelayLinkSettings::kPortKey);
  if (port < 1 || port > 65535) {
    throw Refused(RelayLinkSettings::kPortKey, fmt::format("the port must be 1 to 65535, not {}", port));
  }
  checked.port = static_cast<uint16_t>(port);
  checked.connectTimeout = TimeoutFrom(settings, RelayLinkSettings::kConnectTimeoutKey);
  checked.dropTimeout = TimeoutFrom(settings, RelayLinkSettings::kDropTimeoutKey);
  return checked;
}

}  // namespace platform
