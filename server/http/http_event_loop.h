#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/http/file_descriptor.h"
#include "server/http/http_connection.h"
#include "server/http/http_limits.h"
#include "server/http/http_router.h"
#include "server/http/server_clock.h"
#include "server/http/worker_pool.h"

namespace server {

// Told of each request the front refuses itself, before any route sees it: malformed (400), a
// chunked body (411), over a limit (413, 414, 431). Runs on the loop's thread: keep it quick.
using HttpRefusalHook = std::function<void(const std::string& peer, int status)>;

struct HttpLoopSettings {
  HttpLimits limits{};
  size_t maxConnections = 10'000;  // beyond it the oldest idle connection is closed for a new one
  // From one address (a quarter of the default cap), so no one client takes every place.
  size_t maxConnectionsPerPeer = 2'500;
  // Handlers may block on storage (a durable write waits for its group's commit), so there are
  // enough workers for every connection of a busy client pool to have a request in hand.
  size_t workerThreads = 64;
  size_t maxQueuedRequests = 1024;  // requests waiting for a worker; beyond it 503
};

// One thread's epoll loop over the listening socket and every connection: it accepts, reads,
// parses, writes and enforces deadlines itself, and hands whole requests to a worker pool whose
// answers come back through an eventfd. No client can hold a thread: a slow one only holds its
// own connection until its deadline.
class HttpEventLoop {
 public:
  HttpEventLoop(int listeningSocket, const HttpRouter& router, const ServerClock& clock, HttpLoopSettings settings,
                HttpRefusalHook onRefusal);
  ~HttpEventLoop();
  HttpEventLoop(const HttpEventLoop&) = delete;
  HttpEventLoop& operator=(const HttpEventLoop&) = delete;

  // Serves until Stop; starts the workers and joins them before returning. Throws
  // std::runtime_error when epoll fails.
  void Run();
  // From any thread.
  void Stop();

 private:
  struct Entry {
    std::unique_ptr<HttpConnection> connection;
    // Edge-triggered epoll tells of new bytes once: this remembers an edge not yet acted on (bytes
    // that came while a handler ran, or were left when the buffer filled).
    bool mayRead = true;
  };
  struct Completion {
    uint64_t id = 0;
    std::string bytes;
    bool keepAlive = true;
  };

  bool Watch(int fd, uint64_t id, uint32_t events);
  void Wake();
  void AcceptSome(HttpConnection::Clock::time_point now);
  // After a failed accept (errno tells why): true to try again at once, false to wait for epoll.
  bool RetryAccept(HttpConnection::Clock::time_point now);
  // Closes the idle connection (of `peer` only, when given) that has waited longest; false when
  // there is none.
  bool MakeRoom(std::optional<std::string_view> peer = std::nullopt);
  void OnEvent(uint64_t id, uint32_t events, HttpConnection::Clock::time_point now);
  void Advance(uint64_t id, Entry& entry, HttpConnection::Clock::time_point now);
  // The worker's part of a request: the handler, the answer's bytes, and the way back.
  std::function<void()> MakeJob(uint64_t id, HttpConnection::Ready ready);
  void Answer(HttpConnection& connection, const HttpResponse& response, bool keepAlive,
              HttpConnection::Clock::time_point now);
  void DeliverCompletions(HttpConnection::Clock::time_point now);
  void CloseExpired(HttpConnection::Clock::time_point now);
  void Close(uint64_t id);
  // Reads what the socket holds; false when the connection is closed for it.
  bool ReadInto(uint64_t id, Entry& entry, HttpConnection::Clock::time_point now);

  const int _listeningSocket;
  const HttpRouter& _router;
  const ServerClock& _clock;
  const HttpLoopSettings _settings;
  const HttpRefusalHook _onRefusal;
  const RouteBodyLimit _routeBodyLimit;
  FileDescriptor _epoll;
  FileDescriptor _wakeup;  // eventfd: a Stop or a worker's answer
  std::atomic<bool> _stopping{false};
  bool _acceptPaused = false;  // out of file descriptors with none idle to close
  uint64_t _acceptPauses = 0;  // since the last report
  HttpConnection::Clock::time_point _lastPauseLog{};
  uint64_t _nextId;
  std::unordered_map<uint64_t, Entry> _connections;
  std::unordered_map<std::string, size_t> _connectionsByPeer;
  std::mutex _completionsMutex;
  std::vector<Completion> _completions;
  std::unique_ptr<WorkerPool> _workers;
};

}  // namespace server
