#pragma once

#include <cstdint>
#include <string>

namespace test_support {

// A TCP socket of a test's own on a free loopback port. Listening, the kernel accepts connections
// for it but nothing ever reads or answers: a server that hangs. Not listening, and once gone, it
// is a port where nobody answers: connections are refused.
class LoopbackSocket {
 public:
  // Throws std::runtime_error when no socket can be had.
  explicit LoopbackSocket(bool listening);
  ~LoopbackSocket();
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  int Fd() const { return _fd; }
  uint16_t Port() const { return _port; }
  // http://127.0.0.1:PORT/
  std::string Url() const;

  // A port that was free a moment ago and that nobody listens on.
  static uint16_t ClosedPort();

 private:
  int _fd;
  uint16_t _port = 0;
};

}  // namespace test_support
