#include "platform/net/multiplayer_service.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace platform {

MultiplayerService::MultiplayerService(engine::Runtime& runtime) : _runtime(runtime) {
  _offline.Attach(*this);
  _runtime.SetService<MultiplayerService>(this);
  _runtime.AddSystem(*this);
}

MultiplayerService::~MultiplayerService() {
  _runtime.RemoveSystem(*this);
  if (_runtime.Service<MultiplayerService>() == this) _runtime.SetService<MultiplayerService>(nullptr);
}

void MultiplayerService::SetOnlineBackend(std::unique_ptr<MultiplayerBackend> backend) {
  const bool onlineActive = _active && _active == _online.get();
  if (onlineActive && IsConnected()) {
    engine::Log::Warning("Multiplayer: the online back end cannot be replaced while connected through it");
    return;
  }
  if (onlineActive) _active = nullptr;
  _online = std::move(backend);
  if (_online) _online->Attach(*this);
}

// --- Connecting ---------------------------------------------------------------------------------

bool MultiplayerService::ConnectUsingSettings() {
  if (_settings.startInOfflineMode) return ConnectWith(_offline);
  if (!_online) {
    engine::Log::Error("Multiplayer: cannot connect online: no online back end is available");
    return false;
  }
  return ConnectWith(*_online);
}

bool MultiplayerService::ConnectWith(MultiplayerBackend& backend) {
  if (_state != ClientState::Disconnected) {
    engine::Log::Warning(fmt::format("Multiplayer: connect ignored: already {}", ClientStateName(_state)));
    return false;
  }
  if (_rejoin) {
    engine::Log::Info(fmt::format("Multiplayer: a new connect gives up the slot in room '{}'", _rejoin->roomName));
    _rejoin.reset();
  }
  if (_aloneAfterLoss) {
    _aloneAfterLoss = false;
    _local.actorNumber = NetPlayer::kNoActor;
  }
  return StartLink(backend);
}

bool MultiplayerService::StartLink(MultiplayerBackend& backend) {
  _active = &backend;
  _state = ClientState::Connecting;
  _local.userId = _authUserId;
  if (!backend.Connect(ConnectRequest{_authUserId, _local.nickName, _gameVersion})) {
    _state = ClientState::Disconnected;
    return false;
  }
  return true;
}

void MultiplayerService::SetNickName(std::string nickName) {
  _local.nickName = std::move(nickName);
  if (NetPlayer* own = OwnEntry()) own->nickName = _local.nickName;
}

const NetPlayer* MultiplayerService::FindPlayer(int32_t actorNumber) const {
  const auto it = std::find_if(_players.begin(), _players.end(),
                               [actorNumber](const NetPlayer& player) { return player.actorNumber == actorNumber; });
  return it == _players.end() ? nullptr : &*it;
}

NetPlayer* MultiplayerService::OwnEntry() {
  const auto it = std::find_if(_players.begin(), _players.end(),
                               [this](const NetPlayer& player) { return player.actorNumber == _local.actorNumber; });
  return it == _players.end() ? nullptr : &*it;
}

void MultiplayerService::SetOfflineMode(bool offline) {
  if (offline == _offlineMode) return;
  if (!offline) {
    Disconnect();
    return;
  }
  if (_state != ClientState::Disconnected) {
    engine::Log::Warning("Multiplayer: cannot go offline while connected online; disconnect first");
    return;
  }
  ConnectWith(_offline);
}

void MultiplayerService::Disconnect() {
  if (_rejoin) {
    engine::Log::Info(fmt::format("Multiplayer: leaving for good; the slot in room '{}' is given up", _rejoin->roomName));
    _rejoin.reset();
  }
  if (_state == ClientState::Disconnected || _state == ClientState::Disconnecting) return;
  _state = ClientState::Disconnecting;
  _active->Disconnect();
}

bool MultiplayerService::IsConnectedAndReady() const {
  return _state == ClientState::ConnectedToMaster || _state == ClientState::InLobby || _state == ClientState::InRoom;
}

bool MultiplayerService::IsMasterClient() const {
  return _offlineMode || (InRoom() && _masterActor == _local.actorNumber);
}

bool MultiplayerService::IsMasterAway() const {
  return _aloneAfterLoss || (InRoom() && _awayActors.count(_masterActor) > 0);
}

bool MultiplayerService::Require(std::initializer_list<ClientState> states, std::string_view operation) const {
  if (std::find(states.begin(), states.end(), _state) != states.end()) return true;
  engine::Log::Warning(fmt::format("Multiplayer: {} refused while {}", operation, ClientStateName(_state)));
  return false;
}

bool MultiplayerService::RequireMasterInRoom(std::string_view operation) const {
  if (!Require({ClientState::InRoom}, operation)) return false;
  if (IsMasterClient()) return true;
  engine::Log::Warning(fmt::format("Multiplayer: {} refused: only the master client may change the room", operation));
  return false;
}

// --- Lobby and rooms ----------------------------------------------------------------------------

bool MultiplayerService::JoinLobby() {
  if (!Require({ClientState::ConnectedToMaster}, "JoinLobby")) return false;
  _state = ClientState::JoiningLobby;
  if (_active->JoinLobby()) return true;
  _state = ClientState::ConnectedToMaster;
  return false;
}

bool MultiplayerService::CreateRoom(const std::string& name, const RoomOptions& options) {
  if (!Require({ClientState::ConnectedToMaster, ClientState::InLobby}, "CreateRoom")) return false;
  _stateBeforeRoomRequest = _state;
  _state = ClientState::JoiningRoom;
  if (_active->CreateRoom(name, options)) return true;
  _state = _stateBeforeRoomRequest;
  return false;
}

bool MultiplayerService::JoinRoom(const std::string& name) {
  if (!Require({ClientState::ConnectedToMaster, ClientState::InLobby}, "JoinRoom")) return false;
  _stateBeforeRoomRequest = _state;
  _state = ClientState::JoiningRoom;
  if (_active->JoinRoom(name)) return true;
  _state = _stateBeforeRoomRequest;
  return false;
}

bool MultiplayerService::LeaveRoom() {
  if (!Require({ClientState::InRoom}, "LeaveRoom")) return false;
  _state = ClientState::LeavingRoom;
  if (_active->LeaveRoom()) return true;
  _state = ClientState::InRoom;
  return false;
}

bool MultiplayerService::SetRoomOpen(bool isOpen) {
  return RequireMasterInRoom("SetRoomOpen") && _active->SetRoomOpen(isOpen);
}

bool MultiplayerService::SetRoomCustomProperties(const wire::NetTable& changed) {
  return RequireMasterInRoom("SetRoomCustomProperties") && _active->SetRoomProperties(changed);
}

void MultiplayerService::LeaveRoomState() {
  _room.reset();
  _players.clear();
  _awayActors.clear();
  _masterActor = NetPlayer::kNoActor;
  _local.actorNumber = _offlineMode ? OfflineBackend::kLocalActor : NetPlayer::kNoActor;
}

// --- Callbacks ----------------------------------------------------------------------------------

void MultiplayerService::AddCallbackTarget(MultiplayerCallbacks& target) {
  if (std::find(_targets.begin(), _targets.end(), &target) == _targets.end()) _targets.push_back(&target);
}

void MultiplayerService::RemoveCallbackTarget(MultiplayerCallbacks& target) { std::erase(_targets, &target); }

void MultiplayerService::Notify(std::string_view callbackName, std::function<void(MultiplayerCallbacks&)> callback) {
  _pending.push_back([this, callbackName, callback = std::move(callback)] {
    const std::vector<MultiplayerCallbacks*> targets = _targets;
    for (MultiplayerCallbacks* target : targets) {
      // A target removed by an earlier one in this round is not called.
      if (std::find(_targets.begin(), _targets.end(), target) == _targets.end()) continue;
      engine::GuardStep(callbackName, [&] { callback(*target); });
    }
  });
  if (ReportsAtOnce()) DeliverPending();
}

void MultiplayerService::Arrive(std::function<void()> work) {
  if (ReportsAtOnce()) {
    work();
    return;
  }
  _pending.push_back(std::move(work));
}

void MultiplayerService::DeliverPending() {
  if (_delivering) return;
  _delivering = true;
  while (!_pending.empty()) {
    std::function<void()> work = std::move(_pending.front());
    _pending.pop_front();
    work();
  }
  _delivering = false;
}

void MultiplayerService::BeginFrame() {
  if (_rejoin) TryRejoin();
  if (_active) _active->Poll();
  DeliverPending();
  SyncViewStates();
}

// --- What the back end reports ------------------------------------------------------------------

void MultiplayerService::OnBackendConnected() {
  _state = ClientState::ConnectedToMaster;
  _offlineMode = _active == &_offline;
  // Coming back for a kept slot, this peer's views stay its own until it is in again.
  if (!_rejoin) _local.actorNumber = _offlineMode ? OfflineBackend::kLocalActor : NetPlayer::kNoActor;
  Notify("OnConnectedToMaster", [](MultiplayerCallbacks& target) { target.OnConnectedToMaster(); });
  if (_rejoin) JoinRoom(_rejoin->roomName);
}

void MultiplayerService::OnBackendDisconnected(DisconnectCause cause) {
  if (_rejoin) {
    OnRejoinAttemptEnded(cause);
    return;
  }
  const bool lostOnlineRoom = InOnlineRoom();
  const bool dropped = cause == DisconnectCause::ConnectionLost || cause == DisconnectCause::ServerTimeout;
  const std::string roomName = _room ? _room->name : "";
  const int32_t actor = _local.actorNumber;
  _offlineMode = false;
  LeaveRoomState();
  // Also the end of a connection made only for a way back that failed: still alone in that race.
  if (lostOnlineRoom || _aloneAfterLoss) {
    _aloneAfterLoss = true;
    _local.actorNumber = actor;
  }
  _state = ClientState::Disconnected;
  if (lostOnlineRoom && dropped && _settings.rejoinWindow.count() > 0) StartRejoin(roomName);
  Notify("OnDisconnected", [cause](MultiplayerCallbacks& target) { target.OnDisconnected(cause); });
}

void MultiplayerService::OnBackendCustomAuthenticationFailed(const std::string& debugMessage) {
  Notify("OnCustomAuthenticationFailed",
         [debugMessage](MultiplayerCallbacks& target) { target.OnCustomAuthenticationFailed(debugMessage); });
}

void MultiplayerService::OnBackendJoinedLobby() {
  _state = ClientState::InLobby;
  Notify("OnJoinedLobby", [](MultiplayerCallbacks& target) { target.OnJoinedLobby(); });
}

void MultiplayerService::OnBackendRoomList(const std::vector<RoomInfo>& rooms) {
  Notify("OnRoomListUpdate", [rooms](MultiplayerCallbacks& target) { target.OnRoomListUpdate(rooms); });
}

void MultiplayerService::OnBackendLobbyStatistics(const std::vector<LobbyStatistics>& statistics) {
  Notify("OnLobbyStatisticsUpdate",
         [statistics](MultiplayerCallbacks& target) { target.OnLobbyStatisticsUpdate(statistics); });
}

void MultiplayerService::OnBackendRoomEntered(const RoomEntry& entry) {
  if (_rejoin) {
    const auto away = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                            _rejoin->lostAt);
    engine::Log::Info(fmt::format("Multiplayer: back in room '{}' as actor {}, {} ms after the link was lost",
                                  entry.room.name, entry.localActor, away.count()));
    _rejoin.reset();
    _aloneAfterLoss = false;
  }
  _room = entry.room;
  _players = entry.players;
  _masterActor = entry.masterActor;
  _local.actorNumber = entry.localActor;
  // This peer's own record is the one kept here.
  if (NetPlayer* own = OwnEntry()) {
    *own = _local;
  } else {
    _players.push_back(_local);
  }
  _state = ClientState::InRoom;
  if (entry.created) Notify("OnCreatedRoom", [](MultiplayerCallbacks& target) { target.OnCreatedRoom(); });
  Notify("OnJoinedRoom", [](MultiplayerCallbacks& target) { target.OnJoinedRoom(); });
}

void MultiplayerService::OnBackendCreateRoomFailed(RoomFailure failure, const std::string& message) {
  engine::Log::Warning(fmt::format("Multiplayer: creating a room failed ({}): {}", RoomFailureName(failure), message));
  _state = _stateBeforeRoomRequest;
  Notify("OnCreateRoomFailed",
         [failure, message](MultiplayerCallbacks& target) { target.OnCreateRoomFailed(failure, message); });
}

void MultiplayerService::OnBackendJoinRoomFailed(RoomFailure failure, const std::string& message) {
  engine::Log::Warning(fmt::format("Multiplayer: joining a room failed ({}): {}", RoomFailureName(failure), message));
  _state = _stateBeforeRoomRequest;
  if (_rejoin) {
    GiveUpRejoin(fmt::format("the room did not take this player back ({})", message));
    return;
  }
  Notify("OnJoinRoomFailed",
         [failure, message](MultiplayerCallbacks& target) { target.OnJoinRoomFailed(failure, message); });
}

void MultiplayerService::OnBackendLeftRoom() {
  LeaveRoomState();
  _state = ClientState::ConnectedToMaster;
  Notify("OnLeftRoom", [](MultiplayerCallbacks& target) { target.OnLeftRoom(); });
}

void MultiplayerService::OnBackendPlayerEntered(const NetPlayer& player) {
  if (!_room) return;
  _players.push_back(player);
  _room->playerCount = static_cast<int32_t>(_players.size());
  Notify("OnPlayerEnteredRoom", [player](MultiplayerCallbacks& target) { target.OnPlayerEnteredRoom(player); });
}

void MultiplayerService::OnBackendPlayerLeft(int32_t actorNumber) {
  const auto it = std::find_if(_players.begin(), _players.end(),
                               [actorNumber](const NetPlayer& player) { return player.actorNumber == actorNumber; });
  if (!_room || it == _players.end()) return;
  const NetPlayer player = *it;
  _players.erase(it);
  _awayActors.erase(actorNumber);
  _room->playerCount = static_cast<int32_t>(_players.size());
  Notify("OnPlayerLeftRoom", [player](MultiplayerCallbacks& target) { target.OnPlayerLeftRoom(player); });
}

void MultiplayerService::OnBackendPlayerAway(int32_t actorNumber) {
  const NetPlayer* player = FindPlayer(actorNumber);
  if (!_room || !player) return;
  _awayActors.insert(actorNumber);
  Notify("OnPlayerAway", [player = *player](MultiplayerCallbacks& target) { target.OnPlayerAway(player); });
}

void MultiplayerService::OnBackendPlayerBack(int32_t actorNumber) {
  const NetPlayer* player = FindPlayer(actorNumber);
  if (!_room || !player) return;
  _awayActors.erase(actorNumber);
  Notify("OnPlayerBack", [player = *player](MultiplayerCallbacks& target) { target.OnPlayerBack(player); });
}

void MultiplayerService::OnBackendMasterChanged(int32_t masterActor) {
  _masterActor = masterActor;
  engine::Log::Debug(fmt::format("Master client is now actor {}{}", masterActor,
                                 masterActor == _local.actorNumber ? " (this peer)" : ""));
}

void MultiplayerService::OnBackendRoomOpenChanged(bool isOpen) {
  if (_room) _room->isOpen = isOpen;
}

void MultiplayerService::OnBackendRoomPropertiesChanged(const wire::NetTable& changed) {
  if (!_room) return;
  for (const auto& [key, value] : changed) {
    engine::Log::Debug(fmt::format("Room property '{}' set to {}", key,
                                   value.Type() == wire::NetValueType::Int32 ? std::to_string(value.AsInt32())
                                                                             : std::string(wire::NetValueTypeName(value.Type()))));
    _room->customProperties.insert_or_assign(key, value);
  }
}

}  // namespace platform
