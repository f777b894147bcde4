#include "server/http/listening_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <spdlog/fmt/fmt.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace server {
namespace {

std::runtime_error CannotListen(const std::string& host, uint16_t port, std::string_view why) {
  return std::runtime_error(fmt::format("cannot listen on {}:{} ({})", host, port, why));
}

uint16_t BoundPort(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

}  // namespace

ListeningSocket OpenListeningSocket(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) {
    throw CannotListen(host, port, "no such address");
  }
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  // A name such as "localhost" may stand for IPv6 and IPv4 addresses: IPv4 first, which is what
  // clients given 127.0.0.1 reach.
  std::vector<const addrinfo*> candidates;
  for (const addrinfo* address = found; address; address = address->ai_next) candidates.push_back(address);
  std::stable_partition(candidates.begin(), candidates.end(),
                        [](const addrinfo* address) { return address->ai_family == AF_INET; });
  std::string failure;
  for (const addrinfo* address : candidates) {
    FileDescriptor socket(::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen()) {
      failure = std::strerror(errno);
      continue;
    }
    // Not SO_REUSEPORT: a second server on a taken port must fail, not share it.
    const int yes = 1;
    setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (bind(socket.Get(), address->ai_addr, address->ai_addrlen) == 0 && listen(socket.Get(), SOMAXCONN) == 0) {
      const uint16_t bound = BoundPort(socket.Get());
      return ListeningSocket{.socket = std::move(socket), .port = bound};
    }
    failure = fmt::format("{}: address in use or not available here", std::strerror(errno));
  }
  throw CannotListen(host, port, failure);
}

}  // namespace server
