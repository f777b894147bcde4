#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace server {

// What one client may ask of the front. Each limit is checked as the bytes arrive, so a request
// over one is refused before the rest of it is read.
struct HttpLimits {
  size_t maxRequestLineBytes = 8 * 1024;
  size_t maxHeaderBytes = 16 * 1024;  // all header lines together
  size_t maxHeaderCount = 64;
  size_t maxBodyBytes = 64 * 1024;  // unless the route sets a lower one
  // From a request's first byte to its last: slow senders cannot hold a connection longer.
  std::chrono::milliseconds requestTimeout{10'000};
  // A kept-alive (or fresh) connection with no request under way is closed after this long.
  std::chrono::milliseconds idleTimeout{30'000};
  // How long, and for how many bytes, a connection ending after a refusal reads and drops what
  // the peer still sends before it closes anyway (reading costs the loop; a reset could cost the
  // peer the answer).
  std::chrono::milliseconds closeLinger{2'000};
  size_t maxLingerBytes = 1024 * 1024;
};

// The body limit a route sets for itself, if any, by method and path.
using RouteBodyLimit = std::function<std::optional<size_t>(std::string_view method, std::string_view path)>;

}  // namespace server
