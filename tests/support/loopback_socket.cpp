#include "support/loopback_socket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

LoopbackSocket::LoopbackSocket(bool listening) : _fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // Zeroing the address leaves the port at 0, which asks bind for any free one; getsockname then
  // writes the chosen port back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (_fd < 0 || bind(_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || (listening && listen(_fd, 8) != 0)) {
    // Closed by hand, because the destructor does not run when the constructor throws.
    if (_fd >= 0) close(_fd);
    throw std::runtime_error("LoopbackSocket: cannot open a loopback socket");
  }
  _port = ntohs(address.sin_port);
}

LoopbackSocket::~LoopbackSocket() { close(_fd); }

std::string LoopbackSocket::Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

// The temporary socket is closed by the time the caller has the port.
uint16_t LoopbackSocket::ClosedPort() { return LoopbackSocket(false).Port(); }

}  // namespace test_support
