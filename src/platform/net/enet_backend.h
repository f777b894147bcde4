#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/net/disconnect_cause.h"
#include "platform/net/multiplayer_backend.h"
#include "platform/net/relay_link_settings.h"
#include "wire/relay/relay_messages.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace platform {

// The link to plunkfield-server's room relay over ENet: room operations and remote calls on the
// reliable channel, view state on the unsequenced one, every message in the relay's own codec.
// Nothing runs on a thread of its own: Poll, at the start of each frame, sends what was queued,
// reads what arrived and reports it to the listener. A relay that cannot be reached, does not let
// this peer in within the connect time-out, or falls silent for the drop time-out ends in a
// disconnect report. Main thread only.
class EnetBackend final : public MultiplayerBackend {
 public:
  explicit EnetBackend(RelayLinkSettings settings);
  ~EnetBackend() override;
  EnetBackend(const EnetBackend&) = delete;
  EnetBackend& operator=(const EnetBackend&) = delete;

  void Attach(BackendListener& listener) override { _listener = &listener; }
  bool ReportsAtOnce() const override { return false; }
  void Poll() override;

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
  void SendViewStates(const wire::relay::ViewStates& states) override;

 private:
  enum class Phase {
    Idle,        // no link
    Reaching,    // ENet is connecting
    Greeting,    // Hello sent, waiting for Welcome
    Ready,       // let in
    Closing,     // this peer asked to end it
  };

  bool Send(const wire::relay::Message& message);
  bool SendOn(_ENetPeer* peer, const wire::relay::Message& message);
  _ENetPeer* Reach(const std::string& host, uint16_t port);
  std::optional<wire::relay::Message> Decode(const uint8_t* data, size_t length) const;
  void Receive(const uint8_t* data, size_t length);
  void Handle(const wire::relay::Message& message);
  // The room lives on another worker of the relay: the link moves there.
  void OnSeatOffer(const wire::relay::SeatOffer& offer);
  void OnSeatEvent(const _ENetEvent& event);
  void FailSeat(const std::string& why);
  void OnRoomEntered(const wire::relay::RoomEntered& entered);
  void OnPlayerEntered(const wire::relay::PlayerEntered& entered);
  void OnPlayerLeft(const wire::relay::PlayerLeft& left);
  void OnLinkEnded(uint32_t reasonCode);
  void EndLink(DisconnectCause cause);
  void CheckDeadlines();

  RelayLinkSettings _settings;
  BackendListener* _listener = nullptr;
  _ENetHost* _host = nullptr;
  _ENetPeer* _peer = nullptr;
  Phase _phase = Phase::Idle;
  std::chrono::steady_clock::time_point _deadline;  // of Reaching, Greeting and Closing
  // While a seat on another worker is being taken: the link there and the offer; the old link is
  // closed once the new one is in.
  _ENetPeer* _seatPeer = nullptr;
  std::optional<wire::relay::SeatOffer> _seat;
  std::chrono::steady_clock::time_point _seatDeadline;
  _ENetPeer* _retiring = nullptr;
  ConnectRequest _request;
  std::optional<std::string> _refusal;  // the relay's reason, once it refused this peer
  bool _inRoom = false;
  std::set<int32_t> _actorsInRoom;  // a dropped player stays in it until it leaves for good
};

}  // namespace platform
