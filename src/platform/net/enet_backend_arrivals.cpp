// The arrivals side of EnetBackend: each message of the relay handed to the listener in the
// service's own terms.
#include <spdlog/fmt/fmt.h>

#include <type_traits>
#include <variant>

#include "engine/core/log.h"
#include "platform/net/backend_listener.h"
#include "platform/net/enet_backend.h"

namespace platform {
namespace relay = wire::relay;
namespace {

RoomInfo ToRoomInfo(const relay::RoomListing& listing) {
  return RoomInfo{listing.name,      listing.playerCount, listing.maxPlayers, listing.isOpen,
                  listing.isVisible, listing.removed,     listing.properties};
}

NetPlayer ToNetPlayer(const relay::PlayerEntry& entry) { return NetPlayer{entry.actor, entry.nickName, entry.userId}; }

// The enums share their numbers with the relay's; the codec has checked the number already.
RoomFailure ToRoomFailure(relay::RoomFailureCode code) { return static_cast<RoomFailure>(code); }

}  // namespace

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
          _kept.reset();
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
void EnetBackend::OnRoomEntered(const relay::RoomEntered& entered) {
  _inRoom = true;
  _kept = KeptSlot{entered.room.name, entered.rejoinToken};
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
  // A dropped player taking its kept slot back never left the room.
  if (!_actorsInRoom.insert(entered.player.actor).second) {
    _listener->OnBackendPlayerBack(entered.player.actor);
    return;
  }
  _listener->OnBackendPlayerEntered(ToNetPlayer(entered.player));
}

void EnetBackend::OnPlayerLeft(const relay::PlayerLeft& left) {
  if (!left.forGood) {
    _listener->OnBackendPlayerAway(left.actor);
    return;
  }
  _actorsInRoom.erase(left.actor);
  _listener->OnBackendPlayerLeft(left.actor);
}

}  // namespace platform
