/*
 * Binds a UDP socket to a loopback port and holds it without reading from it, so the port stays
 * taken until the object goes.
 */
#include "support/silent_udp_port.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

SilentUdpPort::SilentUdpPort() : _fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
  if (_fd < 0) throw std::runtime_error("SilentUdpPort: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // Port 0 in the address lets the kernel choose a free one; getsockname then tells which.
  if (bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The destructor does not run for a constructor that throws.
    close(_fd);
    throw std::runtime_error("SilentUdpPort: cannot bind a loopback port");
  }
  _port = ntohs(address.sin_port);
}

SilentUdpPort::~SilentUdpPort() { close(_fd); }

}  // namespace test_support
