#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/http/http_handler.h"
#include "server/http/server_clock.h"

namespace httplib {
class Server;
}

namespace server {

struct HttpFrontOptions {
  static constexpr uint16_t kDefaultPort = 28080;

  std::string bind = "127.0.0.1";
  uint16_t port = kDefaultPort;  // 0: a free port chosen by the system
  bool testClock = false;        // serve POST /test/clock (never in production)
  size_t maxBodyBytes = 64 * 1024;
};

// The HTTP front of plunkfield-server:
//   GET /             200, empty body: the time server (read its "Date" header)
//   GET /health       200, {"status":"ok","version":"..."}
//   POST /test/clock  only with options.testClock: sets the clock (see ApplyClockRequest)
// Every response carries a "Date" header from Clock(). An unknown path answers 404, a known path
// with another method 405 (with "Allow"), a body over options.maxBodyBytes 413, a body a route
// cannot use 400; error bodies are {"error": "..."}. Each request is logged at debug level.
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

  // Serves `handler` for `method` ("GET" also answers HEAD, without the body) on `path`. Call
  // before Bind. Throws std::logic_error for a path already served with that method.
  void AddRoute(std::string method, std::string path, HttpHandler handler);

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
  void AddChecks();

  HttpFrontOptions _options;
  ServerClock _clock;
  std::unique_ptr<httplib::Server> _server;
  std::map<std::string, std::vector<std::string>> _allowedMethods;  // by path; fixed once built
  uint16_t _port = 0;
  std::mutex _stateMutex;
  bool _stopRequested = false;
  bool _serving = false;
  std::atomic<bool> _serveReturned{false};
  std::thread _thread;
};

}  // namespace server
