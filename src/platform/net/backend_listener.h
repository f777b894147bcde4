#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/disconnect_cause.h"
#include "platform/net/instantiate_message.h"
#include "platform/net/lobby_statistics.h"
#include "platform/net/net_player.h"
#include "platform/net/room_entry.h"
#include "platform/net/room_failure.h"
#include "platform/net/room_info.h"
#include "platform/net/rpc_message.h"
#include "wire/net_value.h"
#include "wire/relay/relay_messages.h"

namespace platform {

// What a back end reports to the multiplayer service: results of its requests and whatever arrives
// from the server. Main thread only: an offline back end reports inside the request, an online one
// from its Poll.
class BackendListener {
 public:
  virtual ~BackendListener() = default;

  virtual void OnBackendConnected() = 0;
  virtual void OnBackendDisconnected(DisconnectCause cause) = 0;
  virtual void OnBackendCustomAuthenticationFailed(const std::string& debugMessage) = 0;
  virtual void OnBackendJoinedLobby() = 0;
  virtual void OnBackendRoomList(const std::vector<RoomInfo>& rooms) = 0;
  virtual void OnBackendLobbyStatistics(const std::vector<LobbyStatistics>& statistics) = 0;
  virtual void OnBackendRoomEntered(const RoomEntry& entry) = 0;
  virtual void OnBackendCreateRoomFailed(RoomFailure failure, const std::string& message) = 0;
  virtual void OnBackendJoinRoomFailed(RoomFailure failure, const std::string& message) = 0;
  virtual void OnBackendLeftRoom() = 0;
  virtual void OnBackendPlayerEntered(const NetPlayer& player) = 0;
  virtual void OnBackendPlayerLeft(int32_t actorNumber) = 0;
  // A player whose link dropped, and the same player taking its kept slot back.
  virtual void OnBackendPlayerAway(int32_t actorNumber) = 0;
  virtual void OnBackendPlayerBack(int32_t actorNumber) = 0;
  virtual void OnBackendMasterChanged(int32_t masterActor) = 0;
  virtual void OnBackendRoomOpenChanged(bool isOpen) = 0;
  // Entries to add or replace in the current room's custom properties.
  virtual void OnBackendRoomPropertiesChanged(const wire::NetTable& changed) = 0;
  virtual void OnBackendRpc(const RpcMessage& message) = 0;
  virtual void OnBackendInstantiate(const InstantiateMessage& message) = 0;
  virtual void OnBackendOwnerChanged(int32_t viewId, int32_t ownerActor) = 0;
  // Another peer's views, stamped with its actor and its own clock.
  virtual void OnBackendViewStates(const wire::relay::ViewStates& states) = 0;
};

}  // namespace platform
