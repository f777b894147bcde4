#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// One kept-alive client connection to 127.0.0.1 that sends a request and reads its answer.
class LoadConnection {
 public:
  // Throws std::runtime_error when it cannot connect.
  explicit LoadConnection(uint16_t port);
  ~LoadConnection();
  LoadConnection(const LoadConnection&) = delete;
  LoadConnection& operator=(const LoadConnection&) = delete;

  struct Answer {
    int status = 0;
    bool closing = false;  // the server said "Connection: close"
  };
  // Sends `request` (whole HTTP/1.1 bytes) and reads the answer; nothing when the connection failed.
  std::optional<Answer> Exchange(const std::string& request);

 private:
  int _socket = -1;
  std::string _pending;
};

// What a load run saw: answers by status, transport failures, and each request's latency.
struct LoadResult {
  std::map<int, uint64_t> statusCounts;
  uint64_t transportFailures = 0;
  std::vector<double> latenciesMicroseconds;  // sorted
  double seconds = 0;

  uint64_t Answers() const;
  double RequestsPerSecond() const { return seconds > 0 ? static_cast<double>(Answers()) / seconds : 0; }
  // `fraction` in [0, 1]: 0.5 the median, 0.99 the 99th percentile. 0 when nothing was measured.
  double LatencyPercentile(double fraction) const;
};

struct LoadSettings {
  uint16_t port = 0;
  size_t connections = 64;
  std::chrono::milliseconds duration{3000};
};

// The bytes of one request, made afresh for each: `connection` in [0, connections), `sequence`
// counting that connection's requests from 0 (so each connection may act as a user of its own).
using RequestMaker = std::function<std::string(size_t connection, uint64_t sequence)>;

// Runs `settings.connections` kept-alive connections, each on a thread of its own sending its next
// request as soon as the answer to the last has come, for `settings.duration`. A connection the
// server closes is opened again.
LoadResult RunLoad(const LoadSettings& settings, const RequestMaker& makeRequest);

}  // namespace bench
