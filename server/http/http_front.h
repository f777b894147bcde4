#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "server/http/http_event_loop.h"
#include "server/http/http_handler.h"
#include "server/http/http_router.h"
#include "server/http/listening_socket.h"
#include "server/http/server_clock.h"

namespace server {

struct HttpFrontOptions {
  static constexpr uint16_t kDefaultPort = 28080;

  std::string bind = "127.0.0.1";  // an IPv4 or IPv6 address, or a name such as "localhost"
  uint16_t port = kDefaultPort;    // 0: a free port chosen by the system
  bool testClock = false;          // serve POST /test/clock (never in production)
  HttpLoopSettings serving{};      // limits, deadlines, connections and workers
};

// The HTTP front of plunkfield-server:
//   GET /             200, empty body: the time server (read its "Date" header)
//   GET /health       200, {"status":"ok","version":"...", and a member per health report}
//   POST /test/clock  only with options.testClock: sets the clock (see ApplyClockRequest)
// and the routes server modules add. Every response carries a "Date" header from Clock(). An
// unknown path answers 404, a known path with another method 405 (with "Allow"), a request over a
// limit 413/414/431, a chunked body 411, a malformed request 400, a full worker queue 503; error
// bodies are {"error": "..."} and never quote the request. Each request is logged at debug level.
//
// Construction and Bind start no thread (so signals can be blocked before the first one). Run
// serves on the calling thread until Stop, which any thread may call, at any time, more than once:
// a Stop before Run makes Run return at once.
class HttpFront {
 public:
  explicit HttpFront(HttpFrontOptions options);
  ~HttpFront();  // stops and joins a Start()ed server
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Serves `handler` for `method` ("GET" or "POST"; GET also answers HEAD, without the body) on
  // `path`. `maxBodyBytes` lowers the body limit for this route: a longer Content-Length is
  // answered 413 before any of the body is read. Call before Bind. Throws std::logic_error after
  // Bind or for a route served twice.
  void AddRoute(std::string method, std::string path, HttpHandler handler,
                std::optional<size_t> maxBodyBytes = std::nullopt);

  // Calls `hook` for each request the front refuses before any route sees it (see HttpRefusalHook),
  // so a service can count those beside its own refusals. Call before Bind. Throws
  // std::logic_error after Bind.
  void OnRefusal(HttpRefusalHook hook);
  // Adds member `name` to /health's body, `report`'s answer at each request. `report` runs on the
  // front's worker threads. Call before Bind; throws std::logic_error after it.
  void AddHealthReport(std::string name, std::function<nlohmann::json()> report);

  // Opens the listening socket; returns the port, the chosen one for port 0. Throws
  // std::runtime_error naming the address when it cannot listen there.
  uint16_t Bind();
  void Run();
  // Bind, then Run on a thread of the front's own (in-process tests). Returns the port.
  uint16_t Start();
  void Stop();

  ServerClock& Clock() { return _clock; }
  uint16_t Port() const { return _port; }
  // "host:port" as bound, IPv6 hosts in brackets.
  std::string Address() const;

 private:
  void AddBuiltInRoutes();

  HttpFrontOptions _options;
  ServerClock _clock;
  HttpRouter _router;
  HttpRefusalHook _onRefusal;
  std::vector<std::pair<std::string, std::function<nlohmann::json()>>> _healthReports;  // fixed from Bind
  std::optional<ListeningSocket> _listening;
  uint16_t _port = 0;
  std::mutex _stateMutex;
  bool _stopRequested = false;
  std::unique_ptr<HttpEventLoop> _loop;  // while Run serves
  std::thread _thread;
};

}  // namespace server
