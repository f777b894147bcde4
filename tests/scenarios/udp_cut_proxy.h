#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace scenarios {

// A UDP forwarder on a free loopback port between one client and a server on loopback, which a test
// can cut: while cut, every datagram either way is dropped, as on a network that broke. The client
// is whoever sent last to the front port. Throws std::runtime_error when no socket can be had.
class UdpCutProxy {
 public:
  explicit UdpCutProxy(uint16_t serverPort);
  ~UdpCutProxy();
  UdpCutProxy(const UdpCutProxy&) = delete;
  UdpCutProxy& operator=(const UdpCutProxy&) = delete;

  uint16_t Port() const { return _port; }
  void SetCut(bool cut) { _cut = cut; }

 private:
  void Forward();

  int _front = -1;  // where the client sends
  int _back = -1;   // connected to the server
  uint16_t _port = 0;
  std::atomic<bool> _cut{false};
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

}  // namespace scenarios
