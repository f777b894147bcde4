#include "platform/net/enet_backend.h"

#include <enet/enet.h>
#include <spdlog/fmt/fmt.h>

#include <mutex>
#include <stdexcept>
#include <type_traits>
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

RoomInfo ToRoomInfo(const relay::RoomListing& listing) {
  return RoomInfo{listing.name,      listing.playerCount, listing.maxPlayers, listing.isOpen,
                  listing.isVisible, listing.removed,     listing.properties};
}

NetPlayer ToNetPlayer(const relay::PlayerEntry& entry) { return NetPlayer{entry.actor, entry.nickName, entry.userId}; }

relay::RoomSettings ToRoomSettings(const RoomOptions& options) {
  return relay::RoomSettings{options.maxPlayers,  options.isOpen,         options.isVisible,
                             options.publishUserId, options.playerTtlMs, options.emptyRoomTtlMs,
                             options.customRoomProperties, options.customRoomPropertiesForLobby};
}

// The enums share their numbers with the relay's; the codec has checked the number already.
RoomFailure ToRoomFailure(relay::RoomFailureCode code) { return static_cast<RoomFailure>(code); }
relay::CallTarget ToCallTarget(RpcTarget target) { return static_cast<relay::CallTarget>(target); }

}  // namespace

EnetBackend::EnetBackend(RelayLinkSettings settings) : _settings(std::move(settings)) {}

EnetBackend::~EnetBackend() {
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
  _peer = Reach(_settings.host, _settings.port);
  if (_peer == nullptr) return false;
  _request = request;
  _refusal.reset();
  _phase = Phase::Reaching;
  _deadline = std::chrono::steady_clock::now() + _settings.connectTimeout;
  engine::Log::Info(fmt::format("Multiplayer: connecting to the relay at {}:{}", _settings.host, _settings.port));
  return true;
}

ENetPeer* EnetBackend::Reach(const std::string& host, uint16_t port) {
  ENetAddress address{};
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    engine::Log::Error(fmt::format("Multiplayer: cannot resolve the relay host '{}'", host));
    return nullptr;
  }
  address.port = port;
  ENetPeer* peer = enet_host_connect(_host, &address, relay::kChannelCount, 0);
  if (peer == nullptr) {
    engine::Log::Error("Multiplayer: ENet has no free peer for the relay link");
    return nullptr;
  }
  const auto dropMs = static_cast<enet_uint32>(_settings.dropTimeout.count());
  enet_peer_timeout(peer, 0, dropMs, dropMs);
  return peer;
}

void EnetBackend::Disconnect() {
  if (_phase == Phase::Idle || _phase == Phase::Closing) return;
  if (_phase == Phase::Reaching) {
    EndLink(DisconnectCause::ClientLogic);
    return;
  }
  // A disconnect alone keeps the room slot for the player time-to-live; this one is for good.
  if (_inRoom) Send(relay::LeaveRoom{true});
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
      enet_packet_create(bytes->data(), bytes->size(), isState ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE);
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

bool EnetBackend::JoinRoom(const std::string& name) { return Send(relay::JoinRoom{name, ""}); }

bool EnetBackend::LeaveRoom() { return Send(relay::LeaveRoom{true}); }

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
        Send(relay::Hello{relay::kProtocolVersion, _request.gameVersion, _request.userId, _request.nickName});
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
  if (_seatPeer != nullptr && std::chrono::steady_clock::now() >= _seatDeadline) {
    FailSeat(fmt::format("the room's worker did not let this peer in within {} ms", _settings.connectTimeout.count()));
  }
  const bool waiting = _phase == Phase::Reaching || _phase == Phase::Greeting || _phase == Phase::Closing;
  if (!waiting || std::chrono::steady_clock::now() < _deadline) return;
  if (_phase == Phase::Closing) {
    EndLink(DisconnectCause::ClientLogic);
    return;
  }
  engine::Log::Warning(fmt::format("Multiplayer: the relay at {}:{} did not let this peer in within {} ms",
                                   _settings.host, _settings.port, _settings.connectTimeout.count()));
  EndLink(DisconnectCause::ConnectFailed);
}

void EnetBackend::OnLinkEnded(uint32_t reasonCode) {
  DisconnectCause cause = DisconnectCause::ConnectionLost;
  if (_phase == Phase::Closing) {
    cause = DisconnectCause::ClientLogic;
  } else if (_phase == Phase::Reaching) {
    cause = DisconnectCause::ConnectFailed;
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
  _phase = Phase::Idle;
  _inRoom = false;
  _actorsInRoom.clear();
  _listener->OnBackendDisconnected(cause);
}

std::optional<relay::Message> EnetBackend::Decode(const uint8_t* data, size_t length) const {
  std::string error;
  auto message = relay::RelayCodec::Decode(std::span<const uint8_t>(data, length), error);
  if (!message) engine::Log::Warning(fmt::format("Multiplayer: dropped a packet of {} bytes from the relay: {}", length, error));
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

void EnetBackend::Handle(const relay::Message& message) {
  std::visit(
      [this](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, relay::Welcome>) {
          _phase = Phase::Ready;
          _listener->OnBackendConnected();
        } else if constexpr (std::is_same_v<M, relay::Refused>) {
          _refusal = fmt::format("{} ({})", m.reason, relay::RelayErrorName(m.code));
        } else if constexpr (std::is_same_v<M, relay::JoinedLobby>) {
          _listener->OnBackendJoinedLobby();
        } else if constexpr (std::is_same_v<M, relay::RoomList>) {
          std::vector<RoomInfo> rooms;
          rooms.reserve(m.rooms.size());
          for (const relay::RoomListing& listing : m.rooms) rooms.push_back(ToRoomInfo(listing));
          _listener->OnBackendRoomList(rooms);
        } else if constexpr (std::is_same_v<M, relay::LobbyStatistics>) {
          _listener->OnBackendLobbyStatistics({LobbyStatistics{"", m.playerCount, m.roomCount}});
        } else if constexpr (std::is_same_v<M, relay::RoomEntered>) {
          OnRoomEntered(m);
        } else if constexpr (std::is_same_v<M, relay::RoomFailed>) {
          if (m.creating) {
            _listener->OnBackendCreateRoomFailed(ToRoomFailure(m.failure), m.message);
          } else {
            _listener->OnBackendJoinRoomFailed(ToRoomFailure(m.failure), m.message);
          }
        } else if constexpr (std::is_same_v<M, relay::LeftRoom>) {
          _inRoom = false;
          _actorsInRoom.clear();
          _listener->OnBackendLeftRoom();
        } else if constexpr (std::is_same_v<M, relay::PlayerEntered>) {
          OnPlayerEntered(m);
        } else if constexpr (std::is_same_v<M, relay::PlayerLeft>) {
          OnPlayerLeft(m);
        } else if constexpr (std::is_same_v<M, relay::MasterChanged>) {
          _listener->OnBackendMasterChanged(m.masterActor);
        } else if constexpr (std::is_same_v<M, relay::RoomOpenChanged>) {
          _listener->OnBackendRoomOpenChanged(m.isOpen);
        } else if constexpr (std::is_same_v<M, relay::RoomPropertiesChanged>) {
          _listener->OnBackendRoomPropertiesChanged(m.changed);
        } else if constexpr (std::is_same_v<M, relay::OwnerChanged>) {
          _listener->OnBackendOwnerChanged(m.viewId, m.ownerActor);
        } else if constexpr (std::is_same_v<M, relay::RemoteCall>) {
          _listener->OnBackendRpc(RpcMessage{m.viewId, m.method, m.args, m.senderActor});
        } else if constexpr (std::is_same_v<M, relay::Instantiate>) {
          if (m.group < 0 || m.group > 255) {
            engine::Log::Warning(fmt::format("Multiplayer: dropped an instantiation in group {}", m.group));
            return;
          }
          _listener->OnBackendInstantiate(InstantiateMessage{m.templateName, m.position, m.eulerDegrees,
                                                             static_cast<uint8_t>(m.group), m.data, m.creatorActor,
                                                             m.viewIds});
        } else if constexpr (std::is_same_v<M, relay::ViewStates>) {
          _listener->OnBackendViewStates(m);
        } else if constexpr (std::is_same_v<M, relay::SeatOffer>) {
          OnSeatOffer(m);
        } else if constexpr (std::is_same_v<M, relay::ErrorReport>) {
          engine::Log::Warning(fmt::format("Multiplayer: the relay refused {} ({}): {}",
                                           relay::MessageKindName(static_cast<relay::MessageKind>(m.refusedKind)),
                                           relay::RelayErrorName(m.code), m.detail));
        } else {
          // What only clients send.
          engine::Log::Warning(fmt::format("Multiplayer: dropped {} from the relay, a message only clients send",
                                           relay::MessageKindName(M::kKind)));
        }
      },
      message);
}

void EnetBackend::OnSeatOffer(const relay::SeatOffer& offer) {
  if (_seatPeer != nullptr || offer.port < 1 || offer.port > 65535) {
    engine::Log::Warning(fmt::format("Multiplayer: dropped a seat offer for '{}' at {}:{}", offer.roomName,
                                     offer.host, offer.port));
    return;
  }
  engine::Log::Info(fmt::format("Multiplayer: the room '{}' is on the relay's worker at {}:{}; moving there",
                                offer.roomName, offer.host, offer.port));
  _seat = offer;
  _seatPeer = Reach(offer.host, static_cast<uint16_t>(offer.port));
  if (_seatPeer == nullptr) {
    FailSeat("the room's worker cannot be reached");
    return;
  }
  _seatDeadline = std::chrono::steady_clock::now() + _settings.connectTimeout;
}

void EnetBackend::OnSeatEvent(const ENetEvent& event) {
  if (event.type == ENET_EVENT_TYPE_CONNECT) {
    SendOn(_seatPeer, relay::Hello{relay::kProtocolVersion, _request.gameVersion, _request.userId, _request.nickName});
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
  const bool creating = _seat && _seat->creating;
  _seat.reset();
  if (creating) {
    _listener->OnBackendCreateRoomFailed(RoomFailure::NotFound, why);
  } else {
    _listener->OnBackendJoinRoomFailed(RoomFailure::NotFound, why);
  }
}

void EnetBackend::OnRoomEntered(const relay::RoomEntered& entered) {
  _inRoom = true;
  _actorsInRoom.clear();
  RoomEntry entry;
  entry.room = ToRoomInfo(entered.room);
  for (const relay::PlayerEntry& player : entered.players) {
    entry.players.push_back(ToNetPlayer(player));
    _actorsInRoom.insert(player.actor);
  }
  entry.localActor = entered.localActor;
  entry.masterActor = entered.masterActor;
  entry.created = entered.created;
  _listener->OnBackendRoomEntered(entry);
}

void EnetBackend::OnPlayerEntered(const relay::PlayerEntered& entered) {
  // A dropped player taking its kept slot back was never gone for the game.
  if (!_actorsInRoom.insert(entered.player.actor).second) return;
  _listener->OnBackendPlayerEntered(ToNetPlayer(entered.player));
}

void EnetBackend::OnPlayerLeft(const relay::PlayerLeft& left) {
  if (!left.forGood) return;
  _actorsInRoom.erase(left.actor);
  _listener->OnBackendPlayerLeft(left.actor);
}

}  // namespace platform
