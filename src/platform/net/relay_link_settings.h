#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace engine {
class Settings;
}

namespace platform {

// Where the online back end finds plunkfield-server's room relay, and how long it waits for it.
struct RelayLinkSettings {
  static constexpr const char* kHostKey = "relay.host";
  static constexpr const char* kPortKey = "relay.port";
  static constexpr const char* kConnectTimeoutKey = "relay.connect_timeout_seconds";
  static constexpr const char* kDropTimeoutKey = "relay.drop_timeout_seconds";
  static constexpr const char* kDefaultHost = "127.0.0.1";
  static constexpr int64_t kDefaultPort = 28081;  // the relay's own default
  static constexpr double kDefaultConnectTimeoutSeconds = 3.0;
  // Short enough that a server gone mid-race shows as a disconnect within two seconds.
  static constexpr double kDefaultDropTimeoutSeconds = 1.5;

  std::string host = kDefaultHost;
  uint16_t port = kDefaultPort;
  // From connecting to the relay's welcome.
  std::chrono::milliseconds connectTimeout{static_cast<int64_t>(kDefaultConnectTimeoutSeconds * 1000)};
  // Silence of a connected relay after which the link counts as lost.
  std::chrono::milliseconds dropTimeout{static_cast<int64_t>(kDefaultDropTimeoutSeconds * 1000)};
};

// Declares the four "relay.*" keys.
void DefineRelayLinkSettings(engine::Settings& settings);

// The settings, checked: throws std::invalid_argument naming the key for an empty host, a port
// outside 1 to 65535, or a time-out not above 0 and at most 60 seconds.
RelayLinkSettings RelayLinkSettingsFrom(const engine::Settings& settings);

}  // namespace platform
