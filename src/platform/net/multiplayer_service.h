#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "platform/net/backend_listener.h"
#include "platform/net/client_state.h"
#include "platform/net/multiplayer_backend.h"
#include "platform/net/multiplayer_callbacks.h"
#include "platform/net/net_player.h"
#include "platform/net/offline_backend.h"
#include "platform/net/room_info.h"
#include "platform/net/room_options.h"
#include "platform/net/server_settings.h"
#include "platform/net/view_state_sync.h"

namespace platform {

class NetworkView;

// The multiplayer service the game talks to: connection, lobby, rooms, the local player, network
// views, network instantiation and remote calls. Offline mode runs on a built-in loopback back end
// in which this peer is alone in its room and its master client, and every outcome happens at once,
// inside the call; online it runs on the back end given to SetOnlineBackend, whose outcomes and
// arrivals are handed to the game in BeginFrame, between frames.
//
// Lifetime: registers itself with `runtime` as its MultiplayerService and as an engine system, and
// undoes both when destroyed, which must happen before the runtime is. Not copyable. Main thread only.
class MultiplayerService final : public engine::EngineSystem, private BackendListener {
 public:
  explicit MultiplayerService(engine::Runtime& runtime);
  ~MultiplayerService() override;
  MultiplayerService(const MultiplayerService&) = delete;
  MultiplayerService& operator=(const MultiplayerService&) = delete;

  // The link to plunkfield-server. Without one, connecting online fails with a log line.
  void SetOnlineBackend(std::unique_ptr<MultiplayerBackend> backend);

  // --- Connecting. The user id, nick name and game version go with the next connect; the nick name
  // is this peer's own at once.
  ServerSettings& Settings() { return _settings; }
  void SetAuthUserId(std::string userId) { _authUserId = std::move(userId); }
  void SetNickName(std::string nickName);
  void SetGameVersion(std::string gameVersion) { _gameVersion = std::move(gameVersion); }
  const std::string& GameVersion() const { return _gameVersion; }
  // Offline or online by Settings().startInOfflineMode. False (logged) when already connected or
  // when there is no online back end; OnConnectedToMaster follows success.
  bool ConnectUsingSettings();
  bool OfflineMode() const { return _offlineMode; }
  // On: connects offline when disconnected (refused, logged, while connected online). Off, while
  // offline: disconnects.
  void SetOfflineMode(bool offline);
  // Leaves the room if in one and ends the connection; OnDisconnected follows. Nothing when
  // already disconnected. Also gives up taking a dropped slot back.
  void Disconnect();
  ClientState State() const { return _state; }
  bool IsConnected() const { return _state != ClientState::Disconnected; }
  // Connected and free to ask for something: on the master server, in the lobby or in a room.
  bool IsConnectedAndReady() const;
  // The link was lost in an online room and the service is reconnecting to take this peer's slot
  // back (Settings().rejoinWindow): OnConnectedToMaster then OnJoinedRoom follow when it is back,
  // OnRejoinFailed when not. A connect of the game's own gives it up.
  bool IsRejoining() const { return _rejoin.has_value(); }

  // --- Lobby and rooms. Each request returns whether it was sent; its outcome comes as a callback.
  bool JoinLobby();
  bool InLobby() const { return _state == ClientState::InLobby; }
  // In the default lobby, with no expected users. OnCreatedRoom then OnJoinedRoom, or
  // OnCreateRoomFailed.
  bool CreateRoom(const std::string& name, const RoomOptions& options = {});
  // OnJoinedRoom or OnJoinRoomFailed.
  bool JoinRoom(const std::string& name);
  // For good: this peer keeps no place to come back to. OnLeftRoom follows.
  bool LeaveRoom();
  bool InRoom() const { return _room.has_value(); }
  // In a room shared through the server with other peers (an online race); offline never, unless a
  // test says so below.
  bool InOnlineRoom() const { return InRoom() && (!_offlineMode || _offlineRoomCountsAsOnline); }
  // For tests only: the offline room counts as an online one, so that what the game does only in an
  // online race can be tried without a second peer.
  void SetOfflineRoomCountsAsOnline(bool online) { _offlineRoomCountsAsOnline = online; }
  // Null outside rooms. Valid until the next change of room.
  const RoomInfo* CurrentRoom() const { return _room ? &*_room : nullptr; }
  const std::vector<NetPlayer>& PlayersInRoom() const { return _players; }
  // The master client only; others are refused with a log line.
  bool SetRoomOpen(bool isOpen);
  // Adds or replaces the given entries; the master client only.
  bool SetRoomCustomProperties(const wire::NetTable& changed);

  // --- Players.
  const NetPlayer& LocalPlayer() const { return _local; }
  // Always offline; online when this peer is its room's master client.
  bool IsMasterClient() const;
  // The master client's link is down: this peer's own, alone after losing its online room, or the
  // master's, away from this peer's room. What the master drives stands still meanwhile.
  bool IsMasterAway() const;

  // --- Callbacks. A target must be removed before it dies.
  void AddCallbackTarget(MultiplayerCallbacks& target);
  void RemoveCallbackTarget(MultiplayerCallbacks& target);

  // --- Views and network instantiation.
  NetworkView* FindView(int32_t viewId) const;
  // Templates that Instantiate builds by name, here and on the other peers; a name registered again
  // replaces the template.
  void RegisterTemplate(std::string name, engine::ObjectTemplate objectTemplate);
  // Builds the template in the active scene, owned by this peer, and has every other peer build it
  // too. Null (logged) outside rooms, for an unknown template, or when the template fails.
  engine::GameObject* Instantiate(std::string_view templateName, engine::Vec3 position,
                                  engine::Vec3 eulerDegrees = {}, uint8_t group = 0,
                                  std::vector<wire::NetValue> data = {});

  // Frame phase 1: what arrived since the last frame.
  void BeginFrame() override;

 private:
  friend class NetworkView;

  // Views.
  void RegisterView(NetworkView& view);
  void UnregisterView(const NetworkView& view);
  void RaiseRpc(const NetworkView& view, std::string_view method, RpcTarget target, std::vector<wire::NetValue> args);
  void RequestOwnership(const NetworkView& view);
  void TransferOwnership(const NetworkView& view, int32_t actorNumber);
  // Why `view` cannot send now, or nothing when it can; CanSend logs "<what> dropped: <why>".
  std::optional<std::string> SendBlocker(const NetworkView& view) const;
  bool CanSend(const NetworkView& view, std::string_view what) const;
  void DispatchRpc(const RpcMessage& message) const;
  engine::GameObject* Build(const engine::ObjectTemplate& objectTemplate, InstantiateMessage& message,
                            bool allocateIds);
  void GiveIds(engine::GameObject& root, InstantiateMessage& message, bool allocateIds);
  int32_t AllocateViewId(int32_t actor);
  void SyncViewStates();

  // Taking a dropped slot back.
  void StartRejoin(const std::string& roomName);
  // Reconnects when the next attempt is due; gives up once the window has passed.
  void TryRejoin();
  // An attempt ended before this peer was back; the next one is due shortly.
  void OnRejoinAttemptEnded(DisconnectCause cause);
  void GiveUpRejoin(const std::string& reason);
  // Connection state.
  bool ConnectWith(MultiplayerBackend& backend);
  // Starts the back end's connect with the stored connect values.
  bool StartLink(MultiplayerBackend& backend);
  bool Require(std::initializer_list<ClientState> states, std::string_view operation) const;
  bool RequireMasterInRoom(std::string_view operation) const;
  void LeaveRoomState();
  NetPlayer* OwnEntry();
  const NetPlayer* FindPlayer(int32_t actorNumber) const;

  // Handing outcomes to the game.
  void Notify(std::string_view callbackName, std::function<void(MultiplayerCallbacks&)> callback);
  void Arrive(std::function<void()> work);
  void DeliverPending();
  bool ReportsAtOnce() const { return _active && _active->ReportsAtOnce(); }

  // BackendListener.
  void OnBackendConnected() override;
  void OnBackendDisconnected(DisconnectCause cause) override;
  void OnBackendCustomAuthenticationFailed(const std::string& debugMessage) override;
  void OnBackendJoinedLobby() override;
  void OnBackendRoomList(const std::vector<RoomInfo>& rooms) override;
  void OnBackendLobbyStatistics(const std::vector<LobbyStatistics>& statistics) override;
  void OnBackendRoomEntered(const RoomEntry& entry) override;
  void OnBackendCreateRoomFailed(RoomFailure failure, const std::string& message) override;
  void OnBackendJoinRoomFailed(RoomFailure failure, const std::string& message) override;
  void OnBackendLeftRoom() override;
  void OnBackendPlayerEntered(const NetPlayer& player) override;
  void OnBackendPlayerLeft(int32_t actorNumber) override;
  void OnBackendPlayerAway(int32_t actorNumber) override;
  void OnBackendPlayerBack(int32_t actorNumber) override;
  void OnBackendMasterChanged(int32_t masterActor) override;
  void OnBackendRoomOpenChanged(bool isOpen) override;
  void OnBackendRoomPropertiesChanged(const wire::NetTable& changed) override;
  void OnBackendRpc(const RpcMessage& message) override;
  void OnBackendInstantiate(const InstantiateMessage& message) override;
  void OnBackendOwnerChanged(int32_t viewId, int32_t ownerActor) override;
  void OnBackendViewStates(const wire::relay::ViewStates& states) override;

  engine::Runtime& _runtime;
  OfflineBackend _offline;
  std::unique_ptr<MultiplayerBackend> _online;
  MultiplayerBackend* _active = nullptr;  // the one last connected with

  ServerSettings _settings;
  std::string _authUserId;
  std::string _gameVersion;
  ClientState _state = ClientState::Disconnected;
  ClientState _stateBeforeRoomRequest = ClientState::ConnectedToMaster;
  bool _offlineMode = false;
  // The link was lost in an online room: until the next connect this peer keeps its actor number,
  // so its own ball stays its own, and remote calls run here alone, so the race plays on offline.
  bool _aloneAfterLoss = false;
  struct Rejoin {
    std::string roomName;
    std::chrono::steady_clock::time_point lostAt;
    std::chrono::steady_clock::time_point nextAttempt;
  };
  std::optional<Rejoin> _rejoin;
  bool _offlineRoomCountsAsOnline = false;
  NetPlayer _local;
  std::optional<RoomInfo> _room;
  std::vector<NetPlayer> _players;
  int32_t _masterActor = NetPlayer::kNoActor;
  std::set<int32_t> _awayActors;  // players of the room whose links dropped

  std::vector<MultiplayerCallbacks*> _targets;
  std::deque<std::function<void()>> _pending;
  bool _delivering = false;

  std::unordered_map<int32_t, engine::Ref<NetworkView>> _views;
  std::unordered_map<std::string, engine::ObjectTemplate> _templates;
  int32_t _lastViewSubId = 0;
  ViewStateSync _viewStates;
};

}  // namespace platform
