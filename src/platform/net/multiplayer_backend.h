#pragma once

#include <cstdint>
#include <string>

#include "platform/net/instantiate_message.h"
#include "platform/net/room_options.h"
#include "platform/net/rpc_message.h"
#include "platform/net/rpc_target.h"
#include "wire/net_value.h"
#include "wire/relay/relay_messages.h"

namespace platform {

class BackendListener;

// What the service sends through the connection (the offline loopback, or a server link), and
// the connect values it goes with.
struct ConnectRequest {
  std::string userId;
  std::string nickName;
  std::string gameVersion;
};

// The transport under MultiplayerService: the offline loopback, or the link to plunkfield-server.
// The service keeps all client state (rooms, players, views); a back end carries requests and
// reports their outcome and everything that arrives through its listener. A request returns false
// when it could not even be sent (the outcome then never arrives). Owned by the service; main thread.
class MultiplayerBackend {
 public:
  virtual ~MultiplayerBackend() = default;

  // Set once by the service before any request; outlives the back end's use.
  virtual void Attach(BackendListener& listener) = 0;
  // True when every outcome is reported inside the request that caused it (offline).
  virtual bool ReportsAtOnce() const = 0;
  // Reads what has arrived and reports it; called at the start of every frame.
  virtual void Poll() = 0;

  virtual bool Connect(const ConnectRequest& request) = 0;
  virtual void Disconnect() = 0;
  virtual bool JoinLobby() = 0;
  virtual bool CreateRoom(const std::string& name, const RoomOptions& options) = 0;
  virtual bool JoinRoom(const std::string& name) = 0;
  virtual bool LeaveRoom() = 0;
  virtual bool SetRoomOpen(bool isOpen) = 0;
  virtual bool SetRoomProperties(const wire::NetTable& changed) = 0;
  // For All the service has already run the call here; the back end delivers it to the others. For
  // AllViaServer it reaches everyone, this peer too, through the server.
  virtual void SendRpc(const RpcMessage& message, RpcTarget target) = 0;
  // The object is already built here; the back end has the others build it.
  virtual void SendInstantiate(const InstantiateMessage& message) = 0;
  virtual void RequestOwnership(int32_t viewId, int32_t requesterActor) = 0;
  virtual void TransferOwnership(int32_t viewId, int32_t newOwnerActor) = 0;
  // The state of every observed view this peer owns, once per tick; lost ones are not sent again.
  virtual void SendViewStates(const wire::relay::ViewStates& states) = 0;
};

}  // namespace platform
