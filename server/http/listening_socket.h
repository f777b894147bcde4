#pragma once

#include <cstdint>
#include <string>

#include "server/http/file_descriptor.h"

namespace server {

struct ListeningSocket {
  FileDescriptor socket;  // non-blocking
  uint16_t port = 0;      // as bound: the chosen one when 0 was asked for
};

// Listens on the numeric address `host` (IPv4 or IPv6) and `port` (0: a free one). Throws
// std::runtime_error naming the address when it cannot.
ListeningSocket OpenListeningSocket(const std::string& host, uint16_t port);

}  // namespace server
