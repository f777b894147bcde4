#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/file_descriptor.h"

namespace server {

// What came back for one request, as the bytes said it.
struct RawResponse {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  size_t receiveCalls = 0;  // recv calls it took; 0 when it came with the bytes of the one before

  std::string Header(std::string_view lowerCaseName) const;
};

// A client socket that sends exactly the bytes a test gives it, for requests no well-behaved
// client library would make: a byte at a time, malformed, pipelined, or never finished.
class RawHttpClient {
 public:
  // Connects to 127.0.0.1:`port`; throws std::runtime_error when it cannot.
  explicit RawHttpClient(uint16_t port);

  // False once the server has closed or reset the connection.
  bool Send(std::string_view bytes);
  // Reads one response (headers and a Content-Length body; a HEAD answer's body is not awaited).
  // Nothing when the connection closed or `limit` passed first.
  std::optional<RawResponse> Receive(std::chrono::milliseconds limit, bool headRequest = false);
  // True when the server closes (or resets) the connection within `limit`; bytes before it are dropped.
  bool ClosedWithin(std::chrono::milliseconds limit);

 private:
  // Waits up to `limit` for bytes; false when none came or the connection ended.
  bool ReceiveMore(std::chrono::steady_clock::time_point deadline);

  FileDescriptor _socket;
  std::string _pending;  // bytes received but not yet taken as a response
};

}  // namespace server
