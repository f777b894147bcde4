/*
 * Speaks HTTP/1.1 over a plain loopback socket for tests, keeping received bytes in a buffer that
 * outlives a single response. Receive fills the buffer through ReceiveMore until a whole response
 * is there, then cuts off just that part, so responses that arrive together are handed out by
 * successive calls. A deadline fixed at the start of a call bounds its waiting, however many reads
 * it takes.
 */
#include "server/http/raw_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

namespace server {

std::string RawResponse::Header(std::string_view lowerCaseName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerCaseName) return value;
  }
  return "";
}

RawHttpClient::RawHttpClient(uint16_t port) : _socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (!_socket.IsOpen() || connect(_socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    throw std::runtime_error("RawHttpClient: cannot connect to port " + std::to_string(port));
  }
}

bool RawHttpClient::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // One send may take only part of the bytes, so the loop drops what went out and goes on.
    // MSG_NOSIGNAL turns a closed peer into an error return, where a SIGPIPE would by default end
    // the test program.
    const ssize_t sent = send(_socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool RawHttpClient::ReceiveMore(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd waiting{.fd = _socket.Get(), .events = POLLIN, .revents = 0};
  // A negative timeout would make poll wait without end, so a passed deadline counts as 0, which
  // still picks up bytes that have already arrived.
  if (poll(&waiting, 1, static_cast<int>(std::max<int64_t>(0, left.count()))) <= 0) return false;
  std::array<char, 64 * 1024> chunk{};
  const ssize_t received = recv(_socket.Get(), chunk.data(), chunk.size(), 0);
  if (received <= 0) return false;
  _pending.append(chunk.data(), static_cast<size_t>(received));
  return true;
}

std::optional<RawResponse> RawHttpClient::Receive(std::chrono::milliseconds limit, bool headRequest) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  RawResponse response;
  size_t headerEnd = std::string::npos;
  while ((headerEnd = _pending.find("\r\n\r\n")) == std::string::npos) {
    if (!ReceiveMore(deadline)) return std::nullopt;
    ++response.receiveCalls;
  }
  const std::string head = _pending.substr(0, headerEnd);
  size_t lineEnd = head.find("\r\n");
  const std::string statusLine = head.substr(0, lineEnd);
  // The 9 characters of the prefix and 3 digits make 12: "HTTP/1.1 404 Not Found" gives 404 from
  // position 9.
  if (statusLine.size() < 12 || !statusLine.starts_with("HTTP/1.1 ")) return std::nullopt;
  response.status = std::stoi(statusLine.substr(9, 3));
  // lineEnd becomes npos at the last header, because head stops before the blank line; a status
  // line alone skips the loop.
  while (lineEnd != std::string::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t valueStart = line.find_first_not_of(' ', colon + 1);
    response.headers.emplace_back(std::move(name), valueStart == std::string::npos ? "" : line.substr(valueStart));
  }
  const std::string length = response.Header("content-length");
  // A HEAD answer may state the length of a body it does not carry, and waiting for that would use
  // up the limit.
  const size_t bodyLength = headRequest || length.empty() ? 0 : std::stoul(length);
  while (_pending.size() < headerEnd + 4 + bodyLength) {
    if (!ReceiveMore(deadline)) return std::nullopt;
    ++response.receiveCalls;
  }
  response.body = _pending.substr(headerEnd + 4, bodyLength);
  // With headerEnd 40 and a body of 5, bytes 0 to 48 go; what follows starts the next response.
  _pending.erase(0, headerEnd + 4 + bodyLength);
  return response;
}

bool RawHttpClient::ClosedWithin(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Worked out anew on each pass, so a server that keeps sending cannot stretch the limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    pollfd waiting{.fd = _socket.Get(), .events = POLLIN, .revents = 0};
    if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return false;
    std::array<char, 4096> chunk{};
    // 0 is an orderly close and a negative result covers a reset; both count as closed.
    if (recv(_socket.Get(), chunk.data(), chunk.size(), 0) <= 0) return true;
  }
}

}  // namespace server
