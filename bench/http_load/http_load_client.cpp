/*
 * Drives HTTP/1.x load at a loopback port over blocking sockets, one thread per connection. Each
 * thread sends a request, waits for the whole answer and only then sends the next, so the load is
 * closed-loop and slows down with the server. Threads tally privately and merge under a mutex at
 * the end; the merged latencies are then sorted, which the percentile lookup relies on.
 */
#include "http_load/http_load_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Loops because `send` may take only part of the bytes. MSG_NOSIGNAL turns a peer's close into a
// false return instead of a SIGPIPE that would end the process.
bool SendAll(int socket, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// The value of header `name` (given in lower case) in the header block `head`, "" when absent.
std::string HeaderValue(const std::string& head, const std::string& name) {
  // The value comes back in lower case too, so "Close" compares equal to "close".
  std::string lower = head;
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const size_t at = lower.find("\r\n" + name + ":");
  if (at == std::string::npos) return "";
  // The 3 skips the CR LF before the name and the colon after it.
  const size_t start = lower.find_first_not_of(' ', at + name.size() + 3);
  return lower.substr(start, lower.find("\r\n", start) - start);
}

}  // namespace

LoadConnection::LoadConnection(uint16_t port) : _socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (_socket < 0 || connect(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    // The destructor does not run when the constructor throws, so the socket is closed here.
    if (_socket >= 0) close(_socket);
    throw std::runtime_error("cannot connect to port " + std::to_string(port));
  }
  const int yes = 1;
  // Keeps small requests from being held back by Nagle's algorithm, which would show up as
  // latency.
  setsockopt(_socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
}

LoadConnection::~LoadConnection() { close(_socket); }

std::optional<LoadConnection::Answer> LoadConnection::Exchange(const std::string& request) {
  if (!SendAll(_socket, request)) return std::nullopt;
  std::array<char, 16 * 1024> chunk{};
  size_t headEnd = std::string::npos;
  size_t total = 0;
  for (;;) {
    if (headEnd == std::string::npos && (headEnd = _pending.find("\r\n\r\n")) != std::string::npos) {
      // Keeping 2 bytes past `headEnd` leaves the last header its CR LF, which ends the value. For
      // "HTTP/1.1 200 OK", "Content-Length: 2" and body "ok", `headEnd` is 34 and `total` 34 + 4 +
      // 2 = 40.
      const std::string length = HeaderValue(_pending.substr(0, headEnd + 2), "content-length");
      total = headEnd + 4 + (length.empty() ? 0 : std::stoul(length));
    }
    if (headEnd != std::string::npos && _pending.size() >= total) break;
    const ssize_t n = recv(_socket, chunk.data(), chunk.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    _pending.append(chunk.data(), static_cast<size_t>(n));
  }
  if (_pending.size() < 12 || !_pending.starts_with("HTTP/1.")) return std::nullopt;
  // "HTTP/1.1 " is 9 characters long, so the status digits start at index 9.
  const Answer answer{.status = std::stoi(_pending.substr(9, 3)),
                      .closing = HeaderValue(_pending.substr(0, headEnd + 2), "connection") == "close"};
  // Bytes beyond this answer stay for the next call.
  _pending.erase(0, total);
  return answer;
}

uint64_t LoadResult::Answers() const {
  uint64_t answers = 0;
  for (const auto& [status, count] : statusCounts) answers += count;
  return answers;
}

double LoadResult::LatencyPercentile(double fraction) const {
  if (latenciesMicroseconds.empty()) return 0;
  // Rounds down to a recorded sample: with 200 latencies, 0.99 gives floor(197.01) = 197, and 1.0
  // gives the last, the maximum.
  const auto index = static_cast<size_t>(std::floor(fraction * static_cast<double>(latenciesMicroseconds.size() - 1)));
  return latenciesMicroseconds[index];
}

LoadResult RunLoad(const LoadSettings& settings, const RequestMaker& makeRequest) {
  LoadResult result;
  std::mutex resultMutex;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + settings.duration;
  std::vector<std::thread> threads;
  for (size_t index = 0; index < settings.connections; ++index) {
    // `makeRequest` is called from all these threads at once, so it must tolerate concurrent
    // calls.
    threads.emplace_back([&, index] {
      LoadResult mine;
      std::unique_ptr<LoadConnection> connection;
      for (uint64_t sequence = 0; Clock::now() < end; ++sequence) {
        if (!connection) {
          try {
            connection = std::make_unique<LoadConnection>(settings.port);
          } catch (const std::runtime_error&) {
            ++mine.transportFailures;
            continue;
          }
        }
        const std::string request = makeRequest(index, sequence);
        const Clock::time_point sent = Clock::now();
        const std::optional<LoadConnection::Answer> answer = connection->Exchange(request);
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
        if (!answer) {
          ++mine.transportFailures;
          // A failed exchange may leave half an answer buffered, so the next turn connects afresh;
          // its latency is not recorded.
          connection.reset();
          continue;
        }
        ++mine.statusCounts[answer->status];
        mine.latenciesMicroseconds.push_back(micros);
        if (answer->closing) connection.reset();
      }
      std::lock_guard lock(resultMutex);
      for (const auto& [status, count] : mine.statusCounts) result.statusCounts[status] += count;
      result.transportFailures += mine.transportFailures;
      result.latenciesMicroseconds.insert(result.latenciesMicroseconds.end(), mine.latenciesMicroseconds.begin(),
                                          mine.latenciesMicroseconds.end());
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The deadline is checked only between requests, so the real elapsed time, not
  // `settings.duration`, is kept.
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::ranges::sort(result.latenciesMicroseconds);
  return result;
}

}  // namespace bench
