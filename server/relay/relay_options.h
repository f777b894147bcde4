#pragma once

#include <cstdint>
#include <string>

#include "server/relay/relay_limits.h"

namespace server {

struct RelayOptions {
  static constexpr uint16_t kDefaultPort = 28081;

  std::string bind = "127.0.0.1";
  uint16_t port = kDefaultPort;  // UDP; 0: a free port chosen by the system
  RelayLimits limits;
};

}  // namespace server
