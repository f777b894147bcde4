#include "server/http/http_event_loop.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spdlog/fmt/fmt.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/core/log.h"
#include "server/http/error_response.h"
#include "server/http/peer_address.h"
#include "server/http/response_bytes.h"
#include "wire/http_date.h"

namespace server {
namespace {

using Clock = HttpConnection::Clock;

constexpr uint64_t kListeningId = 0;
constexpr uint64_t kWakeupId = 1;
constexpr uint64_t kFirstConnectionId = 2;
constexpr int kMaxEventsPerWait = 256;
constexpr int kMaxAcceptsPerRound = 64;
// How often deadlines are checked (and a paused accept retried): the slack of every timeout.
constexpr auto kSweepInterval = std::chrono::milliseconds(100);
// A crowd that keeps the server out of descriptors is reported at most this often.
constexpr auto kPauseLogInterval = std::chrono::minutes(1);

std::runtime_error SystemError(std::string_view what) {
  return std::runtime_error(fmt::format("{}: {}", what, std::strerror(errno)));
}

void SetNoDelay(int socket) {
  // Answers leave in one write each; no reason to hold the last segment back for an ACK.
  const int yes = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
}

}  // namespace

HttpEventLoop::HttpEventLoop(int listeningSocket, const HttpRouter& router, const ServerClock& clock,
                             HttpLoopSettings settings, HttpRefusalHook onRefusal)
    : _listeningSocket(listeningSocket),
      _router(router),
      _clock(clock),
      _settings(std::move(settings)),
      _onRefusal(std::move(onRefusal)),
      _routeBodyLimit([&router](std::string_view method, std::string_view path) {
        return router.BodyLimit(method, path);
      }),
      _epoll(epoll_create1(EPOLL_CLOEXEC)),
      _wakeup(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      _nextId(kFirstConnectionId) {
  if (!_epoll.IsOpen() || !_wakeup.IsOpen() || !Watch(_listeningSocket, kListeningId, EPOLLIN) ||
      !Watch(_wakeup.Get(), kWakeupId, EPOLLIN)) {
    throw SystemError("cannot set up the HTTP event loop");
  }
}

HttpEventLoop::~HttpEventLoop() = default;

bool HttpEventLoop::Watch(int fd, uint64_t id, uint32_t events) {
  epoll_event event{};
  event.events = events;
  event.data.u64 = id;
  return epoll_ctl(_epoll.Get(), EPOLL_CTL_ADD, fd, &event) == 0;
}

void HttpEventLoop::Stop() {
  _stopping = true;
  Wake();
}

void HttpEventLoop::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(_wakeup.Get(), &one, sizeof(one));
}

void HttpEventLoop::Run() {
  _workers = std::make_unique<WorkerPool>(_settings.workerThreads, _settings.maxQueuedRequests);
  std::array<epoll_event, kMaxEventsPerWait> events{};
  Clock::time_point lastSweep = Clock::now();
  while (!_stopping) {
    const int count = epoll_wait(_epoll.Get(), events.data(), kMaxEventsPerWait,
                                 static_cast<int>(kSweepInterval.count()));
    if (count < 0 && errno != EINTR) throw SystemError("the HTTP event loop failed");
    const Clock::time_point now = Clock::now();
    for (int i = 0; i < count; ++i) {
      const uint64_t id = events[static_cast<size_t>(i)].data.u64;
      if (id == kListeningId) {
        AcceptSome(now);
      } else if (id == kWakeupId) {
        uint64_t ignored = 0;
        [[maybe_unused]] const ssize_t read = ::read(_wakeup.Get(), &ignored, sizeof(ignored));
        DeliverCompletions(now);
      } else {
        OnEvent(id, events[static_cast<size_t>(i)].events, now);
      }
    }
    if (now - lastSweep >= kSweepInterval) {
      CloseExpired(now);
      lastSweep = now;
    }
  }
  _workers.reset();  // the answers of requests still in hand go nowhere
  _connections.clear();
  _connectionsByPeer.clear();
  _completions.clear();
}

void HttpEventLoop::AcceptSome(Clock::time_point now) {
  // The listening socket is level-triggered: what is left is taken next round, after the
  // connections already in have had their turn, so a flood of new ones cannot stall them.
  for (int accepted = 0; accepted < kMaxAcceptsPerRound; ++accepted) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    FileDescriptor socket(
        accept4(_listeningSocket, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!socket.IsOpen()) {
      if (RetryAccept(now)) continue;
      return;
    }
    std::string peer = PeerAddress(address);
    // Refused (closed at once) when there is no room, for all or for this address, and no idle
    // connection to give up for it.
    const auto byPeer = _connectionsByPeer.find(peer);
    if (byPeer != _connectionsByPeer.end() && byPeer->second >= _settings.maxConnectionsPerPeer && !MakeRoom(peer)) {
      continue;
    }
    if (_connections.size() >= _settings.maxConnections && !MakeRoom()) continue;
    SetNoDelay(socket.Get());
    const uint64_t id = _nextId++;
    const int fd = socket.Get();
    // Watched once for all it will need, edge-triggered: no epoll call per request.
    if (!Watch(fd, id, EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET)) continue;  // no room in the kernel: closed
    ++_connectionsByPeer[peer];
    _connections.emplace(id, Entry{.connection = std::make_unique<HttpConnection>(std::move(socket), std::move(peer),
                                                                                 _settings.limits, _routeBodyLimit, now),
                                   .mayRead = true});
  }
}

bool HttpEventLoop::RetryAccept(Clock::time_point now) {
  if (errno == EINTR || errno == ECONNABORTED) return true;
  if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
  if ((errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) && MakeRoom()) return true;
  // Out of descriptors with no idle connection to give up: wait for the next sweep rather than
  // spin on a listening socket that stays readable.
  ++_acceptPauses;
  if (now - _lastPauseLog >= kPauseLogInterval) {
    engine::Log::Warning(
        fmt::format("HTTP accept paused {} times since the last report: {}", _acceptPauses, std::strerror(errno)));
    _lastPauseLog = now;
    _acceptPauses = 0;
  }
  epoll_event event{};
  event.data.u64 = kListeningId;
  epoll_ctl(_epoll.Get(), EPOLL_CTL_MOD, _listeningSocket, &event);
  _acceptPaused = true;
  return false;
}

bool HttpEventLoop::MakeRoom(std::optional<std::string_view> peer) {
  auto oldest = _connections.end();
  for (auto entry = _connections.begin(); entry != _connections.end(); ++entry) {
    const HttpConnection& connection = *entry->second.connection;
    if (!connection.IsIdle() || (peer && connection.Peer() != *peer)) continue;
    if (oldest == _connections.end() || connection.LastActive() < oldest->second.connection->LastActive()) {
      oldest = entry;
    }
  }
  if (oldest == _connections.end()) return false;
  Close(oldest->first);
  return true;
}

void HttpEventLoop::OnEvent(uint64_t id, uint32_t events, Clock::time_point now) {
  const auto found = _connections.find(id);
  if (found == _connections.end()) return;  // closed earlier in this round
  Entry& entry = found->second;
  if ((events & (EPOLLHUP | EPOLLERR)) != 0 && entry.connection->CurrentPhase() == HttpConnection::Phase::Handling) {
    Close(id);  // the peer is gone; its answer will find no connection
    return;
  }
  if ((events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0) entry.mayRead = true;
  Advance(id, entry, now);
}

bool HttpEventLoop::ReadInto(uint64_t id, Entry& entry, Clock::time_point now) {
  entry.mayRead = false;
  switch (entry.connection->Read(now)) {
    case HttpConnection::ReadOutcome::Drained: return true;
    case HttpConnection::ReadOutcome::Full: entry.mayRead = true; return true;
    case HttpConnection::ReadOutcome::Closed: break;
  }
  Close(id);
  return false;
}

void HttpEventLoop::Advance(uint64_t id, Entry& entry, Clock::time_point now) {
  HttpConnection& connection = *entry.connection;
  for (;;) {
    switch (connection.CurrentPhase()) {
      case HttpConnection::Phase::Reading: {
        HttpConnection::Next next = connection.TakeRequest();
        if (auto* ready = std::get_if<HttpConnection::Ready>(&next)) {
          const bool keepAlive = ready->keepAlive;
          if (!_workers->TryPost(MakeJob(id, std::move(*ready)))) {
            HttpResponse busy = ErrorResponse(503, "the server is busy; try again shortly");
            busy.headers.emplace_back("Retry-After", "1");
            Answer(connection, busy, keepAlive, now);
          }
          continue;
        }
        if (const auto* refusal = std::get_if<HttpConnection::Refusal>(&next)) {
          if (_onRefusal) _onRefusal(connection.Peer(), refusal->status);
          Answer(connection, ErrorResponse(refusal->status, refusal->message), false, now);
          continue;
        }
        if (entry.mayRead) {
          if (!ReadInto(id, entry, now)) return;
          continue;
        }
        if (connection.PeerClosed()) Close(id);
        return;
      }
      case HttpConnection::Phase::Writing:
        if (connection.Write(now) == HttpConnection::Io::Closed) {
          Close(id);
          return;
        }
        if (connection.CurrentPhase() == HttpConnection::Phase::Writing) return;  // until the socket takes more
        continue;
      case HttpConnection::Phase::Draining:
        if (connection.PeerClosed()) {
          Close(id);
          return;
        }
        if (!entry.mayRead) return;
        if (!ReadInto(id, entry, now)) return;
        continue;
      case HttpConnection::Phase::Handling: return;
    }
  }
}

std::function<void()> HttpEventLoop::MakeJob(uint64_t id, HttpConnection::Ready ready) {
  return [this, id, ready = std::move(ready)] {
    const HttpResponse response = _router.Answer(ready.request);
    const std::string date = wire::FormatHttpDate(_clock.Now());
    Completion completion{
        .id = id,
        .bytes = ResponseBytes(response, {.date = date, .headOnly = ready.request.method == "HEAD",
                                          .keepAlive = ready.keepAlive}),
        .keepAlive = ready.keepAlive};
    engine::Log::Debug(fmt::format("{} {} {} ({} bytes) from {}", ready.request.method, ready.request.path,
                                   response.status, response.body.size(), ready.request.peer));
    bool wake = false;
    {
      std::lock_guard lock(_completionsMutex);
      // The loop takes every waiting answer at each wake-up, so only the first needs one.
      wake = _completions.empty();
      _completions.push_back(std::move(completion));
    }
    if (wake) Wake();
  };
}

void HttpEventLoop::Answer(HttpConnection& connection, const HttpResponse& response, bool keepAlive,
                           Clock::time_point now) {
  const std::string date = wire::FormatHttpDate(_clock.Now());
  connection.Answer(ResponseBytes(response, {.date = date, .headOnly = false, .keepAlive = keepAlive}), keepAlive,
                    now);
}

void HttpEventLoop::DeliverCompletions(Clock::time_point now) {
  std::vector<Completion> completions;
  {
    std::lock_guard lock(_completionsMutex);
    completions.swap(_completions);
  }
  for (Completion& completion : completions) {
    const auto found = _connections.find(completion.id);
    if (found == _connections.end()) continue;  // closed while its request was in hand
    found->second.connection->Answer(std::move(completion.bytes), completion.keepAlive, now);
    Advance(completion.id, found->second, now);
  }
}

void HttpEventLoop::CloseExpired(Clock::time_point now) {
  std::vector<uint64_t> expired;
  for (const auto& [id, entry] : _connections) {
    const std::optional<Clock::time_point> deadline = entry.connection->Deadline();
    if (deadline && *deadline <= now) expired.push_back(id);
  }
  for (const uint64_t id : expired) Close(id);
  if (_acceptPaused) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kListeningId;
    epoll_ctl(_epoll.Get(), EPOLL_CTL_MOD, _listeningSocket, &event);
    _acceptPaused = false;
  }
}

void HttpEventLoop::Close(uint64_t id) {
  const auto found = _connections.find(id);
  if (found == _connections.end()) return;
  const auto byPeer = _connectionsByPeer.find(found->second.connection->Peer());
  if (byPeer != _connectionsByPeer.end() && --byPeer->second == 0) _connectionsByPeer.erase(byPeer);
  _connections.erase(found);
}

}  // namespace server
