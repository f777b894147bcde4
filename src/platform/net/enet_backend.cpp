#include "platform/net/enet_backend.h"

#include <enet/enet.h>
#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <variant>

#include "engine/core/log.h"
#include "platform/net/backend_listener.h"
#include "wire/relay/relay_codec.h"
#include "wire/relay/relay_protocol.h"

namespace platform {
namespace relay = wire::relay;
namespace {

// How long a disconnect waits for the relay's acknowledgement before the link is simply dropped.
constexpr std::chrono::milliseconds kCloseWait{500};

void StartEnetOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() != 0) throw std::runtime_error("ENet cannot start");
  });
}

relay::RoomSettings ToRoomSettings(const RoomOptions& options) {
  return relay::RoomSettings{options.maxPlayers,  options.isOpen,         options.isVisible,
                             options.publishUserId, options.playerTtlMs, options.emptyRoomTtlMs,
                             options.customRoomProperties, options.customRoomPropertiesForLobby};
}

// The targets share their numbers with the relay's.
relay::CallTarget ToCallTarget(RpcTarget target) { return static_cast<relay::CallTarget>(target); }

}  // namespace

EnetBackend::EnetBackend(RelayLinkSettings settings, HostLookup lookup)
    : _settings(std::move(settings)), _lookup(std::move(lookup)) {}

EnetBackend::~EnetBackend() {
  if (_inRoom && _phase == Phase::Ready) LeaveBeforeQuitting();
  for (ENetPeer* peer : {_peer, _seatPeer, _retiring}) {
    if (peer != nullptr) enet_peer_disconnect_now(peer, 0);
  }
  if (_host != nullptr) enet_host_destroy(_host);
}

bool EnetBackend::Connect(const ConnectRequest& request) {
  if (_phase != Phase::Idle) {
    engine::Log::Warning("Multiplayer: the relay link is still open; connect refused");
    return false;
  }
  StartEnetOnce();
  if (_host == nullptr) {
    // Two links at most: while a seat on another worker is taken, the old one is still open.
    _host = enet_host_create(nullptr, 2, relay::kChannelCount, 0, 0);
    if (_host == nullptr) {
      engine::Log::Error("Multiplayer: cannot open a UDP socket for the relay link");
      return false;
    }
    // ENet's 32 MB defaults would let a faulty relay fill this peer's memory.
    _host->maximumPacketSize = relay::kMaxServerPacketBytes;
    _host->maximumWaitingData = 4 * relay::kMaxServerPacketBytes;
  }
  _request = request;
  _refusal.reset();
  _resolver.emplace(_settings.host, _lookup);
  _phase = Phase::Resolving;
  // The look-up and the handshake share the one time-out.
  _deadline = std::chrono::steady_clock::now() + _settings.connectTimeout;
  engine::Log::Info(fmt::format("Multiplayer: connecting to the relay at {}:{}", _settings.host, _settings.port));
  return true;
}

void EnetBackend::CheckResolution() {
  const HostResolver::Outcome outcome = _resolver->State();
  if (outcome == HostResolver::Outcome::Pending) {
    if (std::chrono::steady_clock::now() < _deadline) return;
    engine::Log::Error(fmt::format("Multiplayer: the relay host '{}' was not resolved within {} ms", _settings.host,
                                   _settings.connectTimeout.count()));
    EndLink(DisconnectCause::ConnectFailed);
    return;
  }
  if (outcome == HostResolver::Outcome::Failed) {
    engine::Log::Error(fmt::format("Multiplayer: cannot resolve the relay host '{}'", _settings.host));
    EndLink(DisconnectCause::ConnectFailed);
    return;
  }
  _peer = Reach(_resolver->Address(), _settings.port);
  _resolver.reset();
  if (_peer == nullptr) {
    EndLink(DisconnectCause::ConnectFailed);
    return;
  }
  _phase = Phase::Reaching;
}

ENetPeer* EnetBackend::Reach(uint32_t host, uint16_t port) {
  ENetAddress address{};
  address.host = host;
  address.port = port;
  ENetPeer* peer = enet_host_connect(_host, &address, relay::kChannelCount, 0);
  if (peer == nullptr) {
    engine::Log::Error("Multiplayer: ENet has no free peer for the relay link");
    return nullptr;
  }
  const auto dropMs = static_cast<enet_uint32>(_settings.dropTimeout.count());
  enet_peer_timeout(peer, 0, dropMs, dropMs);
  // ENet's pings draw an answer a few times within the drop time-out, so silence means a lost relay.
  enet_peer_ping_interval(peer, std::max<enet_uint32>(1, dropMs / 4));
  return peer;
}

void EnetBackend::AbandonLink() {
  if (_phase == Phase::Idle) return;
  if (_peer != nullptr) enet_peer_disconnect_now(_peer, 0);
  _peer = nullptr;
  EndLink(DisconnectCause::ConnectionLost);
}

// A game that quits in a room leaves it for good, so the other player is not kept waiting out the
// time-to-live. The relay drops whatever a link still has queued when it hears the link close, so
// the link closes only once its queue is through, and quitting waits for that a moment at most.
void EnetBackend::LeaveBeforeQuitting() {
  LeaveRoom();
  enet_peer_disconnect_later(_peer, 0);
  const auto giveUp = std::chrono::steady_clock::now() + kCloseWait;
  ENetEvent event;
  while (std::chrono::steady_clock::now() < giveUp && enet_host_service(_host, &event, 5) >= 0) {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == _peer) {
      _peer = nullptr;
      return;
    }
  }
}

void EnetBackend::Disconnect() {
  // A disconnect is for good: a slot kept since a drop is given up with it.
  _kept.reset();
  if (_phase == Phase::Idle || _phase == Phase::Closing) return;
  if (_phase == Phase::Resolving || _phase == Phase::Reaching) {
    EndLink(DisconnectCause::ClientLogic);
    return;
  }
  // Ending the link alone would keep the room slot for the player time-to-live.
  if (_inRoom) LeaveRoom();
  enet_peer_disconnect_later(_peer, 0);
  _phase = Phase::Closing;
  _deadline = std::chrono::steady_clock::now() + kCloseWait;
}

// --- Requests -----------------------------------------------------------------------------------

bool EnetBackend::Send(const relay::Message& message) {
  if (_phase != Phase::Ready && !std::holds_alternative<relay::Hello>(message)) {
    engine::Log::Warning(fmt::format("Multiplayer: {} not sent: the relay link is not ready",
                                     relay::MessageKindName(relay::KindOf(message))));
    return false;
  }
  return SendOn(_peer, message);
}

bool EnetBackend::SendOn(ENetPeer* peer, const relay::Message& message) {
  std::string error;
  const auto bytes = relay::RelayCodec::Encode(message, error);
  if (!bytes || bytes->size() > relay::kMaxClientPacketBytes) {
    engine::Log::Warning(fmt::format("Multiplayer: {} not sent: {}", relay::MessageKindName(relay::KindOf(message)),
                                     bytes ? fmt::format("{} bytes, above the relay's limit", bytes->size()) : error));
    return false;
  }
  const bool isState = std::holds_alternative<relay::ViewStates>(message);
  ENetPacket* packet =
      enet_packet_create(bytes->data(), bytes->size(),
                         isState ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE);
  if (packet == nullptr) return false;
  if (enet_peer_send(peer, isState ? relay::kStateChannel : relay::kReliableChannel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

bool EnetBackend::JoinLobby() { return Send(relay::JoinLobby{}); }

bool EnetBackend::CreateRoom(const std::string& name, const RoomOptions& options) {
  return Send(relay::CreateRoom{name, ToRoomSettings(options)});
}

bool EnetBackend::JoinRoom(const std::string& name) {
  const bool comingBack = _kept && _kept->roomName == name;
  if (comingBack) {
    engine::Log::Info(fmt::format("Multiplayer: back to room '{}' to take the slot kept since the drop", name));
  }
  return Send(relay::JoinRoom{name, comingBack ? _kept->rejoinToken : ""});
}

bool EnetBackend::LeaveRoom() {
  _kept.reset();
  return Send(relay::LeaveRoom{true});
}

bool EnetBackend::SetRoomOpen(bool isOpen) { return Send(relay::SetRoomOpen{isOpen}); }

bool EnetBackend::SetRoomProperties(const wire::NetTable& changed) { return Send(relay::SetRoomProperties{changed}); }

void EnetBackend::SendRpc(const RpcMessage& message, RpcTarget target) {
  Send(relay::RemoteCall{message.viewId, message.method, ToCallTarget(target), message.args, message.senderActor});
}

void EnetBackend::SendInstantiate(const InstantiateMessage& message) {
  Send(relay::Instantiate{message.templateName, message.position, message.eulerDegrees, message.group, message.data,
                          message.viewIds, message.creatorActor});
}

void EnetBackend::RequestOwnership(int32_t viewId, int32_t /*requesterActor*/) {
  Send(relay::RequestOwnership{viewId});
}

void EnetBackend::TransferOwnership(int32_t viewId, int32_t newOwnerActor) {
  Send(relay::TransferOwnership{viewId, newOwnerActor});
}

void EnetBackend::SendViewStates(const relay::ViewStates& states) { Send(states); }

// --- What arrives -------------------------------------------------------------------------------

void EnetBackend::Poll() {
  if (_host == nullptr || _phase == Phase::Idle) return;
  if (_phase == Phase::Resolving) CheckResolution();
  ENetEvent event;
  while (_phase != Phase::Idle && enet_host_service(_host, &event, 0) > 0) {
    if (event.peer != _peer) {
      if (event.peer == _seatPeer) OnSeatEvent(event);
      if (event.peer == _retiring && event.type == ENET_EVENT_TYPE_DISCONNECT) _retiring = nullptr;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      continue;
    }
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        _phase = Phase::Greeting;
        Send(Greeting());
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        Receive(event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        OnLinkEnded(event.data);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  CheckDeadlines();
  if (_host != nullptr) enet_host_flush(_host);
}

void EnetBackend::CheckDeadlines() {
  if (_seatResolver) CheckSeatResolution();
  if (_seat && std::chrono::steady_clock::now() >= _seatDeadline) {
    FailSeat(fmt::format("the room's worker did not let this peer in within {} ms", _settings.connectTimeout.count()));
  }
  // ENet's own time-out waits on its retransmission timers, which back off to well past the drop
  // time-out; the silence itself is what says the relay is gone.
  if (_phase == Phase::Ready && _peer != nullptr &&
      enet_time_get() - _peer->lastReceiveTime >=
          static_cast<enet_uint32>(_settings.dropTimeout.count())) {
    engine::Log::Warning(fmt::format("Multiplayer: the relay at {}:{} has been silent for {} ms; the link is lost",
                                     _settings.host, _settings.port, _settings.dropTimeout.count()));
    AbandonLink();
    return;
  }
  const bool waiting = _phase == Phase::Reaching || _phase == Phase::Greeting || _phase == Phase::Closing;
  if (!waiting || std::chrono::steady_clock::now() < _deadline) return;
  if (_phase == Phase::Closing) {
    EndLink(DisconnectCause::ClientLogic);
    return;
  }
  if (_peer != nullptr) {
    engine::Log::Warning(fmt::format("Multiplayer: the relay at {}:{} did not let this peer in within {} ms",
                                     _settings.host, _settings.port, _settings.connectTimeout.count()));
  }
  EndLink(DisconnectCause::ConnectFailed);
}

void EnetBackend::OnLinkEnded(uint32_t reasonCode) {
  DisconnectCause cause = DisconnectCause::ConnectionLost;
  if (_phase == Phase::Closing) {
    cause = DisconnectCause::ClientLogic;
  } else if (_phase == Phase::Resolving || _phase == Phase::Reaching) {
    cause = DisconnectCause::ConnectFailed;
  } else if (static_cast<relay::RelayError>(reasonCode) == relay::RelayError::ServerStopping) {
    engine::Log::Warning("Multiplayer: the relay is stopping");
  } else if (_refusal || reasonCode != 0) {
    const auto code = static_cast<relay::RelayError>(reasonCode);
    if (!_refusal && relay::IsKnown(code)) _refusal = std::string(relay::RelayErrorName(code));
    cause = DisconnectCause::ServerRefused;
  }
  if (_refusal) engine::Log::Warning("Multiplayer: the relay closed the connection: " + *_refusal);
  _peer = nullptr;  // ENet has reset it already
  EndLink(cause);
}

void EnetBackend::EndLink(DisconnectCause cause) {
  for (ENetPeer* peer : {_peer, _seatPeer, _retiring}) {
    if (peer != nullptr) enet_peer_reset(peer);
  }
  _peer = nullptr;
  _seatPeer = nullptr;
  _retiring = nullptr;
  _seat.reset();
  _resolver.reset();
  _seatResolver.reset();
  _phase = Phase::Idle;
  _inRoom = false;
  _actorsInRoom.clear();
  _listener->OnBackendDisconnected(cause);
}

std::optional<relay::Message> EnetBackend::Decode(const uint8_t* data, size_t length) const {
  std::string error;
  auto message = relay::RelayCodec::Decode(std::span<const uint8_t>(data, length), error);
  if (!message) {
    engine::Log::Warning(fmt::format("Multiplayer: dropped a packet of {} bytes from the relay: {}", length, error));
  }
  return message;
}

void EnetBackend::Receive(const uint8_t* data, size_t length) {
  const auto message = Decode(data, length);
  if (!message) return;
  if (_phase == Phase::Greeting && !std::holds_alternative<relay::Welcome>(*message) &&
      !std::holds_alternative<relay::Refused>(*message)) {
    engine::Log::Warning(fmt::format("Multiplayer: dropped {} from the relay before its welcome",
                                     relay::MessageKindName(relay::KindOf(*message))));
    return;
  }
  Handle(*message);
}
void EnetBackend::OnSeatOffer(const relay::SeatOffer& offer) {
  if (_seat || offer.port < 1 || offer.port > 65535) {
    engine::Log::Warning(fmt::format("Multiplayer: dropped a seat offer for '{}' at {}:{}", offer.roomName,
                                     offer.host, offer.port));
    return;
  }
  engine::Log::Info(fmt::format("Multiplayer: the room '{}' is on the relay's worker at {}:{}; moving there",
                                offer.roomName, offer.host, offer.port));
  _seat = offer;
  _seatResolver.emplace(offer.host, _lookup);
  _seatDeadline = std::chrono::steady_clock::now() + _settings.connectTimeout;
}

void EnetBackend::CheckSeatResolution() {
  const HostResolver::Outcome outcome = _seatResolver->State();
  if (outcome == HostResolver::Outcome::Pending) return;  // the seat's deadline covers the look-up
  const uint32_t address = _seatResolver->Address();
  _seatResolver.reset();
  if (outcome == HostResolver::Outcome::Failed) {
    FailSeat(fmt::format("the room's worker host '{}' cannot be resolved", _seat->host));
    return;
  }
  _seatPeer = Reach(address, static_cast<uint16_t>(_seat->port));
  if (_seatPeer == nullptr) FailSeat("the room's worker cannot be reached");
}

void EnetBackend::OnSeatEvent(const ENetEvent& event) {
  if (event.type == ENET_EVENT_TYPE_CONNECT) {
    SendOn(_seatPeer, Greeting());
    return;
  }
  if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
    _seatPeer = nullptr;  // ENet has reset it already
    FailSeat("the room's worker closed the connection");
    return;
  }
  if (event.type != ENET_EVENT_TYPE_RECEIVE) return;
  const auto message = Decode(event.packet->data, event.packet->dataLength);
  if (!message) return;
  if (const auto* refused = std::get_if<relay::Refused>(&*message)) {
    FailSeat("the room's worker refused this peer: " + refused->reason);
    return;
  }
  if (!std::holds_alternative<relay::Welcome>(*message)) return;
  // In on the room's worker: the seat is taken there and the old link goes.
  SendOn(_seatPeer, relay::TakeSeat{_seat->seatToken});
  _retiring = _peer;
  enet_peer_disconnect_later(_retiring, 0);
  _peer = _seatPeer;
  _seatPeer = nullptr;
  _seat.reset();
}

void EnetBackend::FailSeat(const std::string& why) {
  engine::Log::Warning("Multiplayer: " + why);
  if (_seatPeer != nullptr) enet_peer_reset(_seatPeer);
  _seatPeer = nullptr;
  _seatResolver.reset();
  const bool creating = _seat && _seat->creating;
  _seat.reset();
  if (creating) {
    _listener->OnBackendCreateRoomFailed(RoomFailure::NotFound, why);
  } else {
    _listener->OnBackendJoinRoomFailed(RoomFailure::NotFound, why);
  }
}

relay::Hello EnetBackend::Greeting() const {
  return relay::Hello{relay::kProtocolVersion, _request.gameVersion, _request.userId, _request.nickName};
}

}  // namespace platform
