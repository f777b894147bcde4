#pragma once

#include <sys/socket.h>

#include <string>

namespace server {

// The numeric address of a peer without its port; an IPv4 peer reached over IPv6 as plain IPv4,
// so one client has one name whatever the listening socket's family.
std::string PeerAddress(const sockaddr_storage& address);

}  // namespace server
