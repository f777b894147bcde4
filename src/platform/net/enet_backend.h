#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/net/disconnect_cause.h"
#include "platform/net/host_resolver.h"
#include "platform/net/multiplayer_backend.h"
#include "platform/net/relay_link_settings.h"
#include "wire/relay/relay_messages.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace platform {

// The link to plunkfield-server's room relay over ENet: room operations and remote calls on the
// reliable channel, view state on the unsequenced one, every message in the relay's own codec.
// Only the relay's host name is looked up on a thread of its own (HostResolver); everything else
// happens in Poll, at the start of each frame: it picks up the looked-up address, sends what was
// queued, reads what arrived and reports it to the listener. A relay whose name cannot be resolved,
// that cannot be reached or does not let this peer in within the connect time-out, or that falls
// silent for the drop time-out ends in a disconnect report. Main thread only.
class EnetBackend final : public MultiplayerBackend {
 public:
  // `lookup` finds the relay's and its workers' addresses, off the main thread.
  explicit EnetBackend(RelayLinkSettings settings, HostLookup lookup = SystemHostLookup);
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

  // Ends the link at once without leaving the room, as a broken connection does: the relay keeps
  // this peer's slot for the room's player time-to-live, and a JoinRoom of that room after the next
  // connect takes it back. Reports ConnectionLost. For tests that stage a drop.
  void AbandonLink();

 private:
  enum class Phase {
    Idle,        // no link
    Resolving,   // the relay's host name is being looked up
    Reaching,    // ENet is connecting
    Greeting,    // Hello sent, waiting for Welcome
    Ready,       // let in
    Closing,     // this peer asked to end it
  };

  // The handshake, the same on every worker of the relay.
  wire::relay::Hello Greeting() const;
  bool Send(const wire::relay::Message& message);
  bool SendOn(_ENetPeer* peer, const wire::relay::Message& message);
  // Starts the link to the looked-up relay once its address is known; ends the connect when the
  // name was not found or the connect time-out passed first.
  void CheckResolution();
  _ENetPeer* Reach(uint32_t address, uint16_t port);
  std::optional<wire::relay::Message> Decode(const uint8_t* data, size_t length) const;
  void Receive(const uint8_t* data, size_t length);
  void Handle(const wire::relay::Message& message);
  // The room lives on another worker of the relay: the link moves there.
  void OnSeatOffer(const wire::relay::SeatOffer& offer);
  void CheckSeatResolution();
  void OnSeatEvent(const _ENetEvent& event);
  void FailSeat(const std::string& why);
  void OnRoomEntered(const wire::relay::RoomEntered& entered);
  void OnPlayerEntered(const wire::relay::PlayerEntered& entered);
  void OnPlayerLeft(const wire::relay::PlayerLeft& left);
  void OnLinkEnded(uint32_t reasonCode);
  void EndLink(DisconnectCause cause);
  void CheckDeadlines();
  // Leaves the room for good and closes the link, waiting a moment at most; for the destructor.
  void LeaveBeforeQuitting();

  RelayLinkSettings _settings;
  HostLookup _lookup;
  BackendListener* _listener = nullptr;
  _ENetHost* _host = nullptr;
  _ENetPeer* _peer = nullptr;
  Phase _phase = Phase::Idle;
  std::chrono::steady_clock::time_point _deadline;  // of Resolving (with Reaching), Greeting and Closing
  std::optional<HostResolver> _resolver;  // while Resolving
  // While a seat on another worker is being taken: the link there and the offer; the old link is
  // closed once the new one is in.
  _ENetPeer* _seatPeer = nullptr;
  std::optional<wire::relay::SeatOffer> _seat;
  std::optional<HostResolver> _seatResolver;  // while the worker's host is looked up
  std::chrono::steady_clock::time_point _seatDeadline;
  _ENetPeer* _retiring = nullptr;
  ConnectRequest _request;
  std::optional<std::string> _refusal;  // the relay's reason, once it refused this peer
  bool _inRoom = false;
  // The room this peer is in, or dropped out of, and the secret that takes its slot back.
  struct KeptSlot {
    std::string roomName;
    std::string rejoinToken;
  };
  std::optional<KeptSlot> _kept;
  std::set<int32_t> _actorsInRoom;  // a dropped player stays in it until it leaves for good
};

}  // namespace platform
