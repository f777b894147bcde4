#pragma once

#include <cstdint>

namespace test_support {

// A UDP socket of a test's own on a free loopback port: packets sent there are taken and never
// answered, as by a server that is down but whose machine still stands.
class SilentUdpPort {
 public:
  // Throws std::runtime_error when no socket can be had.
  SilentUdpPort();
  ~SilentUdpPort();
  SilentUdpPort(const SilentUdpPort&) = delete;
  SilentUdpPort& operator=(const SilentUdpPort&) = delete;

  uint16_t Port() const { return _port; }

 private:
  int _fd;
  uint16_t _port = 0;
};

}  // namespace test_support
