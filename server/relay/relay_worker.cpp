/*
 * Serves one ENet host in a loop: it drains the waiting events, sends the view states and lobby
 * changes they caused, and sweeps out stale connections at intervals. A received packet passes the
 * rate gate, the size check and decoding before Dispatch hands it to the lobby, membership or
 * traffic code. A handler's refusal travels back up to OnPacket, which reports it, while faults
 * that end the connection go through Close. Bind has to come before Run, and once Run has begun,
 * the host and sessions belong to its thread.
 */
#include "server/relay/relay_worker.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "server/relay/room_directory.h"
#include "wire/relay/relay_codec.h"
#include "wire/relay/relay_protocol.h"

namespace server {

using wire::relay::RelayError;

namespace {

// The longest a pass waits when nothing arrives, and so roughly how long an idle loop takes to
// notice a stop request.
constexpr enet_uint32 kServiceWaitMs = 2;
constexpr auto kSweepInterval = std::chrono::milliseconds(100);

// Each worker's Bind calls this, but ENet is initialized once per process. If the call throws, the
// flag stays unset and a later Bind tries again.
void InitializeEnetOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() != 0) throw std::runtime_error("relay: ENet cannot start");
  });
}

// Merges a set of lambdas into one visitor for std::visit. A lambda that names a message type wins
// over the generic one, so the generic one catches just the types left over.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// Members are built in the header's order, not in the order written here. _counters, _outbox,
// _rooms and _lobby have to stay declared ahead of the members that are handed them.
RelayWorker::RelayWorker(size_t index, RelayOptions options, RoomDirectory& directory, SeatBook& seats)
    : _index(index),
      _options(std::move(options)),
      _directory(directory),
      _outbox(_counters),
      _lobby(directory, index, _outbox),
      _membership(_rooms, RoomMembership::Shared{directory, seats, index}, _lobby, _outbox, _options.limits),
      _traffic(_rooms, _lobby, _outbox, _options.limits) {}

RelayWorker::~RelayWorker() {
  Stop();
  // The thread uses the host until Run returns, so it is joined before the host is destroyed.
  if (_thread.joinable()) _thread.join();
  if (_host != nullptr) enet_host_destroy(_host);
}

uint16_t RelayWorker::Bind() {
  InitializeEnetOnce();
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, _options.bind.c_str()) != 0) {
    throw std::runtime_error("relay: cannot read the address " + _options.bind);
  }
  address.port = _options.port;
  _host = enet_host_create(&address, _options.limits.maxPeers, wire::relay::kChannelCount, 0, 0);
  if (_host == nullptr) throw std::runtime_error(fmt::format("relay: cannot listen on {}:{}", _options.bind, _options.port));
  // ENet lets a peer buffer 32 MB by default; nothing the game sends comes near a few KB.
  _host->maximumPacketSize = wire::relay::kMaxServerPacketBytes;
  _host->maximumWaitingData = _options.limits.maxWaitingBytes;
  // The port is read back from the socket because a configured port of 0 leaves the choice to the
  // system.
  ENetAddress bound{};
  if (enet_socket_get_address(_host->socket, &bound) != 0) throw std::runtime_error("relay: cannot read its port");
  _port = bound.port;
  _directory.SetWorker(_index, WorkerAddress{_options.bind, _port});
  return _port;
}

std::string RelayWorker::Address() const {
  return fmt::format("{}:{}", _options.bind, _port);
}

void RelayWorker::RunOnThread() {
  _thread = std::thread([this] { Run(); });
}

void RelayWorker::Stop() {
  // Just raises the flag: Run ends after its current pass, and the destructor does the joining.
  _stopRequested.store(true);
}

void RelayWorker::Run() {
  Clock::time_point nextSweep = Clock::now();
  while (!_stopRequested.load()) {
    ENetEvent event;
    int got = enet_host_service(_host, &event, kServiceWaitMs);
    // Taken after the wait, so the tick measured below leaves out idle time. The whole batch of
    // events shares this one time.
    const Clock::time_point now = Clock::now();
    while (got > 0) {
      Handle(event, now);
      // Takes events ENet has already queued, without waiting again, so the batch is drained
      // before anything is sent on.
      got = enet_host_check_events(_host, &event);
    }
    if (got < 0) engine::Log::Error("relay: the ENet host failed to serve");
    // States and room changes go out once per pass, after the batch, instead of once per event.
    _traffic.FlushStates();
    _lobby.Deliver();
    if (now >= nextSweep) {
      Sweep(now);
      nextSweep = now + kSweepInterval;
    }
    _counters.CountTick(Clock::now() - now);
    // No flush here: the next service call sends what was queued before it waits, and a flush
    // would walk every peer once more per pass.
  }
  // Run here and not in Stop, so that the host is not touched from the thread that asks for the
  // stop.
  CloseAll();
}

void RelayWorker::Handle(const ENetEvent& event, Clock::time_point now) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      const RelayLimits& limits = _options.limits;
      // ENet's own give-up on unanswered sends, as soon as the sweep's on silence (its default waits
      // up to 30 s); it checks only when a resend falls due, so the sweep is what bounds the wait.
      const auto dropMs = static_cast<enet_uint32>(limits.peerDropTimeout.count());
      // The 0 leaves ENet's own retry limit in place; the same value as minimum and maximum fixes
      // the time at 3000 ms by default.
      enet_peer_timeout(event.peer, 0, dropMs, dropMs);
      auto session = std::make_unique<Session>(_nextSessionId++, event.peer,
                                               RateGate(limits.messagesPerSecond, limits.burstMessages,
                                                        limits.floodDropsPerSecond),
                                               now);
      // The peer carries a plain pointer to its session. The object is on the heap, so the pointer
      // stays good when the map takes ownership or rehashes, until Forget clears it.
      event.peer->data = session.get();
      _sessions.emplace(session->id, std::move(session));
      // At once, not at the next sweep: the next room is placed by it.
      _directory.SetLoad(_index, static_cast<uint32_t>(_sessions.size()));
      return;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      auto* session = static_cast<Session*>(event.peer->data);
      if (session != nullptr) Forget(*session, now);
      return;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      _counters.CountIn(event.packet->dataLength);
      auto* session = static_cast<Session*>(event.peer->data);
      // Packets that still arrive from a closing peer are counted but not acted on.
      if (session != nullptr && !session->closing) {
        OnPacket(*session, std::span<const uint8_t>(event.packet->data, event.packet->dataLength), now);
      }
      // A received packet is ours to free. The span given to OnPacket points into it, so nothing
      // may hold on to that span after the call.
      enet_packet_destroy(event.packet);
      return;
    }
    case ENET_EVENT_TYPE_NONE: return;
  }
}

// The membership lets go of the session while it still exists, then the peer's pointer is cleared,
// then the erase destroys it. The caller's reference is dead afterwards.
void RelayWorker::Forget(Session& session, Clock::time_point now) {
  _membership.Drop(session, now);
  session.peer->data = nullptr;
  _sessions.erase(session.id);
  _directory.SetLoad(_index, static_cast<uint32_t>(_sessions.size()));
}

// The rate is checked first, so a message over the limit costs neither decoding nor a handler
// call. Until decoding succeeds the kind is unknown, and 0 stands for it in the report.
void RelayWorker::OnPacket(Session& session, std::span<const uint8_t> bytes, Clock::time_point now) {
  switch (session.gate.Admit(now)) {
    case RateGate::Verdict::Pass: break;
    case RateGate::Verdict::Drop:
      Refuse(session, 0, Refusal{RelayError::RateLimited, "above the message rate: dropped"}, now);
      return;
    case RateGate::Verdict::Flood:
      Close(session, Refusal{RelayError::Flooding, "far above the message rate"});
      return;
  }
  if (bytes.size() > wire::relay::kMaxClientPacketBytes) {
    Refuse(session, 0,
           Refusal{RelayError::TooLarge,
                   fmt::format("a packet of {} bytes (at most {})", bytes.size(), wire::relay::kMaxClientPacketBytes)},
           now);
    return;
  }
  std::string error;
  auto message = wire::relay::RelayCodec::Decode(bytes, error);
  if (!message) {
    Refuse(session, 0, Refusal{RelayError::Malformed, error}, now);
    return;
  }
  // Read before the message is moved into Dispatch, since the refusal below needs it.
  const auto kind = static_cast<int32_t>(wire::relay::KindOf(*message));
  if (Verdict refusal = Dispatch(session, std::move(*message), now)) Refuse(session, kind, *refusal, now);
}

Verdict RelayWorker::Dispatch(Session& session, wire::relay::Message message, Clock::time_point now) {
  namespace r = wire::relay;
  if (!session.greeted && !std::holds_alternative<r::Hello>(message)) {
    return Refusal{RelayError::NotGreeted, "send Hello first"};
  }
  // The message is this function's own copy and is visited as a non-const value, which lets the
  // call, instantiate and state handlers move its contents out instead of copying them.
  return std::visit(
      Overloaded{
          [&](const r::Hello& m) { return Greet(session, m); },
          [&](const r::JoinLobby&) -> Verdict {
            if (session.room != nullptr) return Refusal{RelayError::AlreadyInRoom, "leave the room first"};
            _lobby.Join(session);
            return std::nullopt;
          },
          [&](const r::CreateRoom& m) { return _membership.Create(session, m, now); },
          [&](const r::JoinRoom& m) { return _membership.Join(session, m, now); },
          [&](const r::TakeSeat& m) { return _membership.TakeSeat(session, m, now); },
          [&](const r::LeaveRoom& m) { return _membership.Leave(session, m, now); },
          [&](const r::SetRoomOpen& m) { return _traffic.SetOpen(session, m); },
          [&](const r::SetRoomProperties& m) { return _traffic.SetProperties(session, m); },
          [&](r::RemoteCall& m) { return _traffic.Call(session, std::move(m)); },
          [&](r::Instantiate& m) { return _traffic.Instantiate(session, std::move(m)); },
          [&](const r::RequestOwnership& m) { return _traffic.RequestOwnership(session, m); },
          [&](const r::TransferOwnership& m) { return _traffic.TransferOwnership(session, m); },
          [&](r::ViewStates& m) { return _traffic.States(session, std::move(m)); },
          [&](const auto& m) -> Verdict {
            return Refusal{RelayError::Malformed,
                           fmt::format("{} is a message the relay sends, not one it takes", r::MessageKindName(m.kKind))};
          },
      },
      message);
}

Verdict RelayWorker::Greet(Session& session, const wire::relay::Hello& hello) {
  if (session.greeted) return Refusal{RelayError::AlreadyGreeted, "Hello was sent already"};
  if (hello.protocolVersion != wire::relay::kProtocolVersion) {
    Close(session, Refusal{RelayError::ProtocolMismatch,
                           fmt::format("protocol version {}, the relay speaks {}: update the game",
                                       hello.protocolVersion, wire::relay::kProtocolVersion)});
    // Close has already counted and reported the fault. Returning a refusal as well would make
    // OnPacket count it twice and send a second report.
    return std::nullopt;
  }
  if (hello.gameVersion != wire::relay::kGameVersion) {
    Close(session, Refusal{RelayError::GameVersionMismatch,
                           fmt::format("game version \"{}\", the relay serves \"{}\"", hello.gameVersion,
                                       wire::relay::kGameVersion)});
    return std::nullopt;
  }
  if (hello.userId.size() > _options.limits.maxNameBytes || hello.nickName.size() > _options.limits.maxNameBytes) {
    Close(session, Refusal{RelayError::TooLarge, "a user id or nick name too long"});
    return std::nullopt;
  }
  // Set after the checks have passed, because Dispatch lets other messages through from here on.
  session.greeted = true;
  session.userId = hello.userId;
  session.nickName = hello.nickName;
  _outbox.Send(session, wire::relay::Welcome{wire::relay::kProtocolVersion});
  return std::nullopt;
}

// Each refusal is counted, but logging is held to one line per interval. With 10 s, a logged
// refusal followed by 50 more within the interval leaves those 50 unlogged; the next one after it
// logs a line that mentions them.
void RelayWorker::Refuse(Session& session, int32_t refusedKind, const Refusal& refusal, Clock::time_point now) {
  _counters.CountRefusal(refusal.code);
  const bool logNow = now - session.lastRefusalLog >= _options.limits.refusalLogInterval;
  if (logNow) {
    engine::Log::Warning(fmt::format("relay: peer {} (actor {}): refused {}: {}: {}{}", session.id, session.actor,
                                     refusedKind == 0 ? "a packet" : wire::relay::MessageKindName(
                                                                         static_cast<wire::relay::MessageKind>(refusedKind)),
                                     wire::relay::RelayErrorName(refusal.code), refusal.detail,
                                     session.refusalsNotLogged == 0
                                         ? std::string()
                                         : fmt::format(" ({} more refused since the last line)", session.refusalsNotLogged)));
    session.lastRefusalLog = now;
    session.refusalsNotLogged = 0;
  } else {
    ++session.refusalsNotLogged;
  }
  // A dropped message's answer would only add to the flood: one report per log interval says it.
  if (refusal.code == RelayError::RateLimited && !logNow) return;
  _outbox.Send(session, wire::relay::ErrorReport{refusal.code, refusedKind, refusal.detail});
}

// The order matters: Outbox skips closing sessions, so Refused is sent before the flag is set, and
// the delayed disconnect lets queued packets out first. The session stays in _sessions until ENet
// reports the disconnect or the sweep finds it silent.
void RelayWorker::Close(Session& session, const Refusal& refusal) {
  _counters.CountRefusal(refusal.code);
  engine::Log::Warning(fmt::format("relay: peer {} (actor {}): closed: {}: {}", session.id, session.actor,
                                   wire::relay::RelayErrorName(refusal.code), refusal.detail));
  _outbox.Send(session, wire::relay::Refused{refusal.code, refusal.detail});
  session.closing = true;
  enet_peer_disconnect_later(session.peer, static_cast<enet_uint32>(refusal.code));
}

void RelayWorker::Sweep(Clock::time_point now) {
  _membership.ExpireSlots(now);
  // Collected first and dropped after the loop, because Forget erases from _sessions, which would
  // invalidate the iterator in use.
  std::vector<Session*> silent;
  const auto dropMs = static_cast<enet_uint32>(_options.limits.peerDropTimeout.count());
  for (auto& [id, session] : _sessions) {
    // Without the closing check, a peer that is on its way out would be closed again on each
    // sweep.
    if (!session->greeted && !session->closing && now - session->connectedAt >= _options.limits.greetingTimeout) {
      Close(*session, Refusal{RelayError::NotGreeted, "no Hello in time"});
    }
    // ENet pings a peer it has not heard from for half a second, so a live one is never this quiet.
    if (ENET_TIME_DIFFERENCE(_host->serviceTime, session->peer->lastReceiveTime) >= dropMs) silent.push_back(session.get());
  }
  for (Session* session : silent) {
    engine::Log::Warning(fmt::format("relay: peer {} (actor {}): silent for {} ms: its link is dropped", session->id,
                                     session->actor, dropMs));
    // Saved first, because Forget destroys the session that holds it.
    ENetPeer* peer = session->peer;
    Forget(*session, now);
    // A reset drops the link at once and raises no disconnect event here, so the session has to be
    // forgotten by hand.
    enet_peer_reset(peer);
  }
  const auto players = static_cast<uint64_t>(
      std::count_if(_sessions.begin(), _sessions.end(), [](const auto& entry) { return entry.second->room != nullptr; }));
  // Gauges are refreshed by the sweep alone, so they can trail the real numbers by about 100 ms.
  _counters.SetGauges(_sessions.size(), _rooms.Count(), players);
}

void RelayWorker::CloseAll() {
  for (auto& [id, session] : _sessions) {
    // Queues a disconnect that carries the reason and discards what was still waiting for the
    // peer.
    enet_peer_disconnect(session->peer, static_cast<enet_uint32>(RelayError::ServerStopping));
  }
  // No service call follows to send the disconnects, so they are flushed here. Nothing waits for
  // the peers to confirm them.
  enet_host_flush(_host);
}

}  // namespace server
