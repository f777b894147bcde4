#pragma once

#include <cstdint>

#include "platform/net/multiplayer_backend.h"
#include "platform/net/net_player.h"

namespace platform {

// The back end of single player: a server with one peer, inside the process. Every request is
// answered at once, inside the call: connecting reports a ready connection, a new room is entered
// with this peer (actor 1) as its only player and master client, properties and the open flag
// change at once, a call through the server comes straight back, ownership is granted. There are no
// other rooms (joining one fails, there is no lobby) and no other peers to send anything to.
class OfflineBackend final : public MultiplayerBackend {
 public:
  static constexpr int32_t kLocalActor = 1;

  void Attach(BackendListener& listener) override { _listener = &listener; }
  bool ReportsAtOnce() const override { return true; }
  void Poll() override {}

  bool Connect(const ConnectRequest& request) override;
  void Disconnect() override;
  bool JoinLobby() override;
  bool CreateRoom(const std::string& name, const RoomOptions& options) override;
  bool JoinRoom(const std::string& name) override;
  bool LeaveRoom() override;
  bool SetRoomOpen(bool isOpen) override;
  bool SetRoomProperties(const wire::NetTable& changed) override;
  void SendRpc(const RpcMessage& message, RpcTarget target) override;
  void SendInstantiate(const InstantiateMessage& message) override;
  void RequestOwnership(int32_t viewId, int32_t requesterActor) override;
  void TransferOwnership(int32_t viewId, int32_t newOwnerActor) override;
  // Nobody else is there to show them.
  void SendViewStates(const wire::relay::ViewStates& /*states*/) override {}

 private:
  BackendListener* _listener = nullptr;
  NetPlayer _player;
};

}  // namespace platform
