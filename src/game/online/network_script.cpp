#include "game/online/network_script.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game/online/network_guid.h"
#include "game/shared/scene_data_check.h"
#include "platform/http/account_client.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"
#include "platform/net/room_options.h"

namespace game {
namespace {

// No runtime is reachable from a static, so the scripts keep their own list to be found again.
std::vector<engine::Ref<NetworkScript>>& LiveScripts() {
  static std::vector<engine::Ref<NetworkScript>> scripts;
  return scripts;
}

engine::Ref<NetworkScript>& TheInstance() {
  static engine::Ref<NetworkScript> instance;
  return instance;
}

bool IsUsable(const NetworkScript* script) {
  return script && script->Object().ActiveInHierarchy() && !script->Object().IsDestroyMarked();
}

AccountSettings& ConfiguredAccounts() {
  static AccountSettings settings;
  return settings;
}

std::string Key(PropertyList property) { return std::string(PropertyListName(property)); }

}  // namespace

NetworkScript::NetworkScript(SceneData data)
    : _sceneData(std::move(data)),
      _username(AccountConfiguration().username),
      _password(AccountConfiguration().password) {
  LiveScripts().emplace_back(this);
}

NetworkScript::~NetworkScript() = default;

void NetworkScript::ConfigureAccounts(AccountSettings settings) { ConfiguredAccounts() = std::move(settings); }

const AccountSettings& NetworkScript::AccountConfiguration() { return ConfiguredAccounts(); }

NetworkScript* NetworkScript::Instance() {
  if (NetworkScript* current = TheInstance().Get(); IsUsable(current)) return current;
  auto& live = LiveScripts();
  std::erase_if(live, [](const engine::Ref<NetworkScript>& script) { return !script; });
  const auto found = std::find_if(live.begin(), live.end(),
                                  [](const engine::Ref<NetworkScript>& script) { return IsUsable(script.Get()); });
  TheInstance() = found == live.end() ? nullptr : found->Get();
  return TheInstance().Get();
}

platform::NetworkView* NetworkScript::PV() {
  if (!_pv) _pv = Object().GetComponent<platform::NetworkView>();
  return _pv.Get();
}

platform::MultiplayerService* NetworkScript::Network(const char* operation) const {
  auto* net = GetRuntime().Service<platform::MultiplayerService>();
  if (!net) engine::Log::Warning(fmt::format("NetworkScript.{}: no multiplayer service", operation));
  return net;
}

bool NetworkScript::IsConnected() const {
  const auto* net = GetRuntime().Service<platform::MultiplayerService>();
  return net && net->IsConnectedAndReady();
}

void NetworkScript::DoConnect(bool isOffline) {
  platform::MultiplayerService* net = Network("DoConnect");
  if (!net) return;
  net->SetAuthUserId(NewGuidText());
  net->SetNickName(kNickName);
  net->SetGameVersion(kGameVersion);
  net->Settings().startInOfflineMode = isOffline;
  net->Settings().rejoinWindow = std::chrono::milliseconds(kPlayerTtlMs);
  net->ConnectUsingSettings();
  net->SetOfflineMode(isOffline);
  engine::Log::Info("Connect");
}

void NetworkScript::DoDisconnect() {
  platform::MultiplayerService* net = Network("DoDisconnect");
  if (!net) return;
  if (net->InRoom()) {
    const platform::RoomInfo* room = net->CurrentRoom();
    // The offline room was never counted.
    if (!net->OfflineMode() && net->IsMasterClient() && room && room->playerCount == 1) {
      ChangeRoomCount(_data.roomCount - 1);
    }
    net->LeaveRoom();
  }
  net->Disconnect();
}

bool NetworkScript::IsRoomFull() const {
  const auto* net = GetRuntime().Service<platform::MultiplayerService>();
  const platform::RoomInfo* room = net ? net->CurrentRoom() : nullptr;
  return room && room->playerCount == room->maxPlayers;
}

void NetworkScript::CreateRoom() {
  platform::MultiplayerService* net = Network("CreateRoom");
  if (!net) return;
  const std::string nick = net->LocalPlayer().nickName;
  const std::string display = nick + "'s Room";
  const std::string roomName = display + nick + NewGuidText();
  _createRoomHast = wire::NetTable{{Key(PropertyList::RoomNickName), display},
                                       {Key(PropertyList::HostName), nick}};

  platform::RoomOptions options;
  options.maxPlayers = 2;
  options.isOpen = true;
  options.isVisible = true;
  options.publishUserId = true;
  options.playerTtlMs = kPlayerTtlMs;
  options.emptyRoomTtlMs = 0;
  options.customRoomProperties = *_createRoomHast;
  options.customRoomPropertiesForLobby = {Key(PropertyList::RoomNickName), Key(PropertyList::HostName)};

  const bool queued = net->CreateRoom(roomName, options);
  engine::Log::Info(fmt::format("Create Room Queued status: {}, ID: {}", queued ? "True" : "False", roomName));
}

void NetworkScript::JoinedRoom(const std::string& roomName) {
  if (platform::MultiplayerService* net = Network("JoinedRoom")) net->JoinRoom(roomName);
}

std::string NetworkScript::GetRoomProperties(PropertyList property, const platform::RoomInfo* room) {
  if (property != PropertyList::RoomNickName && property != PropertyList::HostName) return "";
  if (!room) {
    const NetworkScript* self = Instance();
    const auto* net = self ? self->GetRuntime().Service<platform::MultiplayerService>() : nullptr;
    room = net ? net->CurrentRoom() : nullptr;
  }
  const wire::NetValue* value = room ? room->Property(PropertyListName(property)) : nullptr;
  return value && value->Type() == wire::NetValueType::String ? value->AsString() : "";
}

void NetworkScript::UpdateCachedRoomList(const std::vector<platform::RoomInfo>& roomList) {
  for (const platform::RoomInfo& entry : roomList) {
    const auto same = std::find_if(_cachedRoomList.begin(), _cachedRoomList.end(),
                                   [&](const platform::RoomInfo& cached) { return cached.name == entry.name; });
    if (entry.isOpen && entry.isVisible && !entry.removedFromList) {
      if (same != _cachedRoomList.end()) {
        *same = entry;
      } else {
        _cachedRoomList.push_back(entry);
      }
    } else if (same != _cachedRoomList.end()) {
      _cachedRoomList.erase(same);
    }
  }
}

void NetworkScript::SpawnPlayer() {
  platform::MultiplayerService* net = Network("SpawnPlayer");
  if (!net) return;
  const size_t index = net->IsMasterClient() ? 0 : 1;
  const engine::GameObject* start = index < _sceneData.playerPos.size() ? _sceneData.playerPos[index].Get() : nullptr;
  if (!start) {
    engine::Log::Warning(fmt::format("NetworkScript.SpawnPlayer: no start point {}", index));
    return;
  }
  GameControllerScript* controller = GameControllerScript::Instance();
  if (controller && controller->Player()) GetRuntime().Destroy(controller->Player()->Object());

  const AvatarVariation skin = _sceneData.wornSkin ? _sceneData.wornSkin() : AvatarVariation::Ball;
  engine::GameObject* ball = net->Instantiate(_sceneData.player, start->GetTransform().Position(), {}, 0,
                                              {wire::NetValue(static_cast<int32_t>(skin))});
  if (!ball) return;
  _ownBall = ball->GetComponent<PlayerScript>();
  if (controller) controller->SetPlayer(_ownBall.Get());
  const platform::NetworkView* ballView = ball->GetComponent<platform::NetworkView>();
  platform::NetworkView* view = PV();
  if (ballView && view) view->Rpc(Call_SpawnPlayer, platform::RpcTarget::All, {ballView->ViewId()});
}

void NetworkScript::Call_SpawnPlayer_RPC(int32_t id) {
  platform::MultiplayerService* net = Network("Call_SpawnPlayer_RPC");
  platform::NetworkView* view = net ? net->FindView(id) : nullptr;
  engine::GameObject* players = GetRuntime().Find(kPlayersObjectName);
  if (!view) {
    engine::Log::Warning(fmt::format("Call_SpawnPlayer_RPC: no network view with id {}", id));
    return;
  }
  if (!players) {
    engine::Log::Warning(fmt::format("Call_SpawnPlayer_RPC: no object named \"{}\"", kPlayersObjectName));
    return;
  }
  view->GetTransform().SetParent(&players->GetTransform(), true);
  engine::Log::Debug(fmt::format("Ball view {} ({}) placed under \"{}\"", id, view->IsMine() ? "mine" : "copy",
                                 kPlayersObjectName));
}

// --- Lifecycle ------------------------------------------------------------------------------------

void NetworkScript::Awake() {
  LogMissingSceneData("NetworkScript", {{"player", !_sceneData.player.empty()}, {"playerPos", _sceneData.playerPos}});
  platform::NetworkView* view = PV();
  if (!view) {
    engine::Log::Warning(fmt::format("NetworkScript on '{}' has no network view: {} cannot arrive", Object().Name(),
                                     Call_SpawnPlayer));
    return;
  }
  view->RegisterRpc<int32_t>(Call_SpawnPlayer, [this](int32_t id) { Call_SpawnPlayer_RPC(id); });
}

void NetworkScript::OnEnable() {
  if (platform::MultiplayerService* net = Network("OnEnable")) net->AddCallbackTarget(*this);
}

void NetworkScript::OnDisable() {
  if (auto* net = GetRuntime().Service<platform::MultiplayerService>()) net->RemoveCallbackTarget(*this);
}

// --- Service callbacks ----------------------------------------------------------------------------

void NetworkScript::OnConnectedToMaster() {
  engine::Log::Info("Connected");
  connected.Invoke();
  platform::MultiplayerService* net = Network("OnConnectedToMaster");
  if (!net) return;
  if (net->OfflineMode()) {
    net->CreateRoom(kOfflineRoomName);
    return;
  }
  // On the way back into a kept slot the service goes straight to the room, not the lobby.
  if (!net->IsRejoining()) net->JoinLobby();
  _playerCounted = true;
  ChangePlayerCount(_data.playerCount + 1);
}

void NetworkScript::OnDisconnected(platform::DisconnectCause /*cause*/) {
  engine::Log::Info("Disconnected");
  disconnected.Invoke();
  if (std::exchange(_playerCounted, false)) ChangePlayerCount(_data.playerCount - 1);
  _createRoomHast.reset();
  const auto* net = GetRuntime().Service<platform::MultiplayerService>();
  if (net && net->IsRejoining()) reconnecting.Invoke();
}

void NetworkScript::OnCreatedRoom() {
  const auto* net = GetRuntime().Service<platform::MultiplayerService>();
  if (net && !net->OfflineMode()) ChangeRoomCount(_data.roomCount + 1);  // "Offline Room" is nobody's to count
  createdRoom.Invoke();
}

void NetworkScript::OnCreateRoomFailed(platform::RoomFailure failure, const std::string& message) {
  engine::Log::Info(fmt::format("Create Room Failed: {} ({})", platform::RoomFailureName(failure), message));
  createRoomFailed.Invoke(failure);
}

void NetworkScript::OnJoinRoomFailed(platform::RoomFailure failure, const std::string& message) {
  engine::Log::Info(fmt::format("Join Room Failed: {} ({})", platform::RoomFailureName(failure), message));
  joinRoomFailed.Invoke(failure);
}

void NetworkScript::OnJoinedRoom() {
  const auto* net = GetRuntime().Service<platform::MultiplayerService>();
  const platform::RoomInfo* room = net ? net->CurrentRoom() : nullptr;
  engine::Log::Info(fmt::format("JoinedRoom - RoomName: {}, Creator: {}",
                                GetRoomProperties(PropertyList::RoomNickName, room),
                                GetRoomProperties(PropertyList::HostName, room)));
  ShareOwnScore();  // back in after a dropped link: what was told while away never arrived
  joinedRoom.Invoke();
}

void NetworkScript::OnPlayerEnteredRoom(const platform::NetPlayer& /*player*/) {
  platform::MultiplayerService* net = Network("OnPlayerEnteredRoom");
  if (net && net->IsMasterClient()) {
    net->SetRoomOpen(false);
    ChangeRoomCount(_data.roomCount - 1);
    StopReading();
  }
  playerJoinedRoom.Invoke();
}

void NetworkScript::OnRoomListUpdate(const std::vector<platform::RoomInfo>& roomList) {
  ChangeRoomCount(static_cast<int32_t>(roomList.size()));
  UpdateCachedRoomList(roomList);
  std::string line = "Room List Update:\n";
  for (const platform::RoomInfo& room : roomList) {
    line += fmt::format("{} : RoomName: {}, PlayerName: {}, ({}/{})\n", room.name,
                        GetRoomProperties(PropertyList::RoomNickName, &room),
                        GetRoomProperties(PropertyList::HostName, &room), room.playerCount, room.maxPlayers);
  }
  engine::Log::Info(line);
  roomListUpdate.Invoke(_cachedRoomList);
}

void NetworkScript::OnCustomAuthenticationFailed(const std::string& debugMessage) { engine::Log::Info(debugMessage); }

}  // namespace game
