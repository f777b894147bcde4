/*
 * Passes datagrams between a client and a server over two sockets served by one thread. The front
 * socket receives from the client and sends the answers back to it, and the back socket is
 * connected to the server. The constructor sets up both before it starts the thread, and the
 * destructor ends the thread before it closes them. The atomic flags are the only state that
 * changes under the running thread from outside.
 */
#include "scenarios/udp_cut_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace scenarios {
namespace {

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

int OpenUdp() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) throw std::runtime_error("the proxy cannot open a UDP socket");
  return fd;
}

}  // namespace

UdpCutProxy::UdpCutProxy(uint16_t serverPort) : _front(OpenUdp()), _back(OpenUdp()) {
  // Port 0 lets the system choose a free port; getsockname then writes the chosen one into
  // `front`, where _port is read from.
  sockaddr_in front = Loopback(0);
  const sockaddr_in server = Loopback(serverPort);
  socklen_t length = sizeof(front);
  if (bind(_front, reinterpret_cast<const sockaddr*>(&front), sizeof(front)) != 0 ||
      getsockname(_front, reinterpret_cast<sockaddr*>(&front), &length) != 0 ||
      connect(_back, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) != 0) {
    close(_front);
    close(_back);
    throw std::runtime_error("the proxy cannot bind its port or reach the server");
  }
  _port = ntohs(front.sin_port);
  _thread = std::thread([this] { Forward(); });
}

UdpCutProxy::~UdpCutProxy() {
  // The loop sees the flag once poll returns, after 20 ms at the latest when nothing arrives.
  // Closing before the join would take the descriptors from a thread still using them.
  _stop = true;
  _thread.join();
  close(_front);
  close(_back);
}

void UdpCutProxy::Forward() {
  std::array<uint8_t, 65536> buffer{};
  sockaddr_in client{};
  bool knowsClient = false;
  std::array<pollfd, 2> sockets{pollfd{_front, POLLIN, 0}, pollfd{_back, POLLIN, 0}};
  while (!_stop) {
    if (poll(sockets.data(), sockets.size(), 20) <= 0) continue;
    if (sockets[0].revents & POLLIN) {
      sockaddr_in from{};
      socklen_t length = sizeof(from);
      const ssize_t size = recvfrom(_front, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
      // The datagram has already been received when the cut is checked, so it is lost and not
      // queued for delivery after the cut ends. A size of 0 is a valid empty datagram and is
      // passed on.
      if (size >= 0 && !_cut) {
        client = from;
        knowsClient = true;
        send(_back, buffer.data(), static_cast<size_t>(size), 0);
      }
    }
    if (sockets[1].revents & (POLLIN | POLLERR)) {
      // A refused send (the server not there) shows as an error on the next receive; it is dropped.
      const ssize_t size = recv(_back, buffer.data(), buffer.size(), 0);
      // Until the client has sent something there is no address to answer to.
      if (size >= 0 && !_cut && knowsClient) {
        sendto(_front, buffer.data(), static_cast<size_t>(size), 0, reinterpret_cast<const sockaddr*>(&client),
               sizeof(client));
      }
    }
  }
}

}  // namespace scenarios
