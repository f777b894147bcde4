#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "server/http/file_descriptor.h"
#include "server/http/http_limits.h"
#include "server/http/http_request.h"
#include "server/http/http_request_parser.h"

namespace server {

// One client connection of the event loop: its bytes in and out and where it stands. Requests are
// served one at a time in the order they came; the bytes of pipelined ones wait in the buffer (or
// in the socket) until the answer before them has left.
class HttpConnection {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Phase {
    Reading,   // waiting for (the rest of) a request
    Handling,  // a request is with a handler
    Writing,   // an answer is leaving
    Draining,  // the last answer has left; the peer's further bytes are read and dropped until it
               // closes, so that closing does not reset the connection before it has read the answer
  };
  enum class Io { Open, Closed };
  enum class ReadOutcome {
    Drained,  // the socket has nothing more for now
    Full,     // the buffer is at its bound: bytes may still wait in the socket
    Closed,   // the socket failed, or while Draining the peer closed or sent past the limit
  };

  struct Ready {
    HttpRequest request;
    bool keepAlive = true;
  };
  // A request the parser refused; the connection ends after the refusal.
  struct Refusal {
    int status = 400;
    std::string message;  // never quotes the request
  };
  using Next = std::variant<std::monostate, Ready, Refusal>;

  HttpConnection(FileDescriptor socket, std::string peer, const HttpLimits& limits,
                 const RouteBodyLimit& routeBodyLimit, Clock::time_point now);

  int Socket() const { return _socket.Get(); }
  Phase CurrentPhase() const { return _phase; }
  const std::string& Peer() const { return _peer; }
  // Nothing under way: no request begun, none in hand, nothing to write.
  bool IsIdle() const { return _phase == Phase::Reading && _input.empty(); }
  // The peer has closed its side: once the requests it sent are answered, the connection ends.
  bool PeerClosed() const { return _peerClosed; }
  Clock::time_point LastActive() const { return _lastActive; }
  // When the loop closes this connection unless it moves on first; nothing while a handler runs.
  std::optional<Clock::time_point> Deadline() const;

  // Reads what the socket holds, up to the buffer's bound (while Draining: reads and drops it).
  ReadOutcome Read(Clock::time_point now);
  // While Reading: the next whole request in the buffer (the connection moves to Handling), a
  // refusal of a malformed one (to be answered), or nothing yet.
  Next TakeRequest();
  // The answer to the request in hand, or a refusal, as one buffer: Writing until it has left.
  void Answer(std::string bytes, bool keepAlive, Clock::time_point now);
  // Writes what it can. When the answer has left: Reading the next request, or Draining after a
  // last one. Closed when the socket failed.
  Io Write(Clock::time_point now);

 private:
  void StartNextRequest(Clock::time_point now);
  void StartDraining(Clock::time_point now);

  FileDescriptor _socket;
  std::string _peer;
  const HttpLimits& _limits;
  const RouteBodyLimit& _routeBodyLimit;
  const size_t _maxBufferedBytes;
  Phase _phase = Phase::Reading;
  std::string _input;
  std::optional<HttpRequestParser> _parser;
  bool _peerClosed = false;
  size_t _dropped = 0;  // bytes read and dropped while Draining
  std::string _output;
  size_t _written = 0;
  bool _keepAlive = true;
  Clock::time_point _lastActive;
  Clock::time_point _phaseStart;  // the first byte of the request under way, or the answer's start
};

}  // namespace server
