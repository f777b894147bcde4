#include "server/http/http_connection.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace server {
namespace {

// Room for line ends and the like beyond the limits themselves.
constexpr size_t kFramingSlackBytes = 4096;
constexpr size_t kReadChunkBytes = 16 * 1024;

}  // namespace

HttpConnection::HttpConnection(FileDescriptor socket, std::string peer, const HttpLimits& limits,
                               const RouteBodyLimit& routeBodyLimit, Clock::time_point now)
    : _socket(std::move(socket)),
      _peer(std::move(peer)),
      _limits(limits),
      _routeBodyLimit(routeBodyLimit),
      _maxBufferedBytes(limits.maxRequestLineBytes + limits.maxHeaderBytes + limits.maxBodyBytes + kFramingSlackBytes),
      _lastActive(now),
      _phaseStart(now) {
  _parser.emplace(_limits, &_routeBodyLimit);
}

std::optional<HttpConnection::Clock::time_point> HttpConnection::Deadline() const {
  switch (_phase) {
    case Phase::Reading: return _input.empty() ? _lastActive + _limits.idleTimeout : _phaseStart + _limits.requestTimeout;
    case Phase::Handling: return std::nullopt;
    case Phase::Writing: return _phaseStart + _limits.requestTimeout;
    case Phase::Draining: return _phaseStart + _limits.closeLinger;
  }
  return std::nullopt;
}

HttpConnection::ReadOutcome HttpConnection::Read(Clock::time_point now) {
  std::array<char, kReadChunkBytes> chunk{};
  const bool dropping = _phase == Phase::Draining;
  for (;;) {
    const size_t room = dropping ? chunk.size() : std::min(chunk.size(), _maxBufferedBytes - _input.size());
    if (room == 0) return ReadOutcome::Full;
    const ssize_t received = recv(_socket.Get(), chunk.data(), room, 0);
    if (received > 0) {
      _lastActive = now;
      if (dropping && (_dropped += static_cast<size_t>(received)) > _limits.maxLingerBytes) return ReadOutcome::Closed;
      if (!dropping) {
        if (_input.empty()) _phaseStart = now;  // a request's deadline runs from its first byte
        _input.append(chunk.data(), static_cast<size_t>(received));
      }
      // A short read of a stream socket means it is empty for now, as good as EAGAIN.
      if (static_cast<size_t>(received) < room) return ReadOutcome::Drained;
      continue;
    }
    if (received == 0) {
      _peerClosed = true;
      return dropping ? ReadOutcome::Closed : ReadOutcome::Drained;
    }
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? ReadOutcome::Drained : ReadOutcome::Closed;
  }
}

HttpConnection::Next HttpConnection::TakeRequest() {
  switch (_parser->Parse(_input)) {
    case HttpRequestParser::State::NeedMore: return std::monostate{};
    case HttpRequestParser::State::Failed:
      _phase = Phase::Handling;
      return Refusal{.status = _parser->ErrorStatus(), .message = _parser->ErrorMessage()};
    case HttpRequestParser::State::Complete: break;
  }
  Ready ready{.request = _parser->TakeRequest(), .keepAlive = _parser->KeepAlive()};
  ready.request.peer = _peer;
  _input.erase(0, _parser->ConsumedBytes());
  _phase = Phase::Handling;
  return ready;
}

void HttpConnection::Answer(std::string bytes, bool keepAlive, Clock::time_point now) {
  _output = std::move(bytes);
  _written = 0;
  _keepAlive = keepAlive;
  _phase = Phase::Writing;
  _phaseStart = now;
}

HttpConnection::Io HttpConnection::Write(Clock::time_point now) {
  while (_written < _output.size()) {
    const ssize_t sent = send(_socket.Get(), _output.data() + _written, _output.size() - _written, MSG_NOSIGNAL);
    if (sent > 0) {
      _written += static_cast<size_t>(sent);
      _lastActive = now;
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Io::Open;
    return Io::Closed;
  }
  if (_keepAlive) {
    StartNextRequest(now);
  } else {
    StartDraining(now);
  }
  return Io::Open;
}

void HttpConnection::StartNextRequest(Clock::time_point now) {
  _output.clear();
  _output.shrink_to_fit();
  _parser.emplace(_limits, &_routeBodyLimit);
  _phase = Phase::Reading;
  _phaseStart = now;  // bytes of a pipelined request already here start their deadline now
}

void HttpConnection::StartDraining(Clock::time_point now) {
  _output.clear();
  _output.shrink_to_fit();
  _input.clear();
  _input.shrink_to_fit();
  shutdown(_socket.Get(), SHUT_WR);
  _phase = Phase::Draining;
  _phaseStart = now;
}

}  // namespace server
