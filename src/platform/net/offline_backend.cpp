#include "platform/net/offline_backend.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/log.h"
#include "platform/net/backend_listener.h"

namespace platform {

bool OfflineBackend::Connect(const ConnectRequest& request) {
  _player = NetPlayer{kLocalActor, request.nickName, request.userId};
  _listener->OnBackendConnected();
  return true;
}

void OfflineBackend::Disconnect() { _listener->OnBackendDisconnected(DisconnectCause::ClientLogic); }

bool OfflineBackend::JoinLobby() {
  engine::Log::Warning("Multiplayer: offline there is no lobby to join");
  return false;
}

bool OfflineBackend::CreateRoom(const std::string& name, const RoomOptions& options) {
  RoomEntry entry;
  entry.room = RoomInfo{name, 1, options.maxPlayers, options.isOpen, options.isVisible, false,
                        options.customRoomProperties};
  entry.players = {_player};
  entry.localActor = kLocalActor;
  entry.masterActor = kLocalActor;
  entry.created = true;
  _listener->OnBackendRoomEntered(entry);
  return true;
}

bool OfflineBackend::JoinRoom(const std::string& name) {
  _listener->OnBackendJoinRoomFailed(RoomFailure::NotFound, fmt::format("offline there is no room '{}' to join", name));
  return true;
}

bool OfflineBackend::LeaveRoom() {
  _listener->OnBackendLeftRoom();
  return true;
}

bool OfflineBackend::SetRoomOpen(bool isOpen) {
  _listener->OnBackendRoomOpenChanged(isOpen);
  return true;
}

bool OfflineBackend::SetRoomProperties(const wire::NetTable& changed) {
  _listener->OnBackendRoomPropertiesChanged(changed);
  return true;
}

void OfflineBackend::SendRpc(const RpcMessage& message, RpcTarget target) {
  // A call to All has already run here and there is nobody else; one through the server comes back.
  if (target == RpcTarget::AllViaServer) _listener->OnBackendRpc(message);
}

void OfflineBackend::SendInstantiate(const InstantiateMessage& /*message*/) {}

void OfflineBackend::RequestOwnership(int32_t viewId, int32_t requesterActor) {
  _listener->OnBackendOwnerChanged(viewId, requesterActor);
}

void OfflineBackend::TransferOwnership(int32_t viewId, int32_t newOwnerActor) {
  _listener->OnBackendOwnerChanged(viewId, newOwnerActor);
}

}  // namespace platform
