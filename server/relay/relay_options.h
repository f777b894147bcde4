#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/relay/relay_limits.h"

namespace server {

struct RelayOptions {
  static constexpr uint16_t kDefaultPort = 28081;

  std::string bind = "127.0.0.1";
  // UDP: the first worker's, where clients connect; worker i listens on port + i. 0: free ports
  // chosen by the system.
  uint16_t port = kDefaultPort;
  size_t workers = 1;
  RelayLimits limits;
};

}  // namespace server
