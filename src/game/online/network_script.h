#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "platform/net/lobby_statistics.h"
#include "platform/net/multiplayer_callbacks.h"
#include "platform/net/room_failure.h"
#include "platform/net/room_info.h"
#include "wire/net_value.h"
#include "game/online/account_settings.h"
#include "game/online/login_acc.h"
#include "game/shared/player_avatar.h"
#include "game/shared/property_list.h"
#include "game/shared/remote_call_names.h"

namespace engine {
class GameObject;
}

namespace platform {
class AccountClient;
class MultiplayerService;
class NetworkView;
}  // namespace platform

namespace game {

class PlayerScript;

// The game's one bridge to the multiplayer service (the runtime's platform::MultiplayerService):
// connects online or offline, keeps the cache of the rooms the lobby offers, creates and joins
// two-player rooms, puts this peer's own networked ball into a race, and turns the service's
// callbacks into events for the screens. Offline (single player) it puts the device at once into a
// room of its own, "Offline Room", as master client, so rows, ball and countdown need no separate
// single-player path.
//
// It also keeps the shared statistics record (Data): logged in to the account that all devices
// share (StartLogin, registering it when it is missing), it reads the record every 5 seconds of
// game time and writes it whole after every change of a counter by an online connection or room
// event. An offline connection changes no counter and writes nothing.
//
// One per main scene. Its object carries a platform::NetworkView with the same fixed id on every
// peer, added before this component (Call_SpawnPlayer_RPC is registered on it in Awake, which also
// names a missing ball template or start point once). Event handlers are the subscribers' to
// remove; a scene reload makes a new script with none. Main thread only.
class NetworkScript : public engine::Component, public platform::MultiplayerCallbacks {
 public:
  using OnNetworkEvent = engine::Event<>;
  using OnRoomListUpdate_Room = engine::Event<const std::vector<platform::RoomInfo>&>;
  using OnLobbyStatisticsUpdate_Lobby = engine::Event<const std::vector<platform::LobbyStatistics>&>;
  using OnSuccess_LoginAndGetData_LoginUser = engine::Event<const LoginAcc&>;
  using OnRoomFailed = engine::Event<platform::RoomFailure>;
  using OnPlayerEvent = engine::Event<int32_t>;  // the player's actor number
  using OnRejoinFailed_Reason = engine::Event<const std::string&>;

  static constexpr const char* Call_SpawnPlayer = rpc::kSpawnPlayer;
  static constexpr const char* kOfflineRoomName = "Offline Room";
  static constexpr const char* kNickName = "Player";
  static constexpr const char* kGameVersion = "1";
  static constexpr const char* kPlayersObjectName = "Players";
  static constexpr double kReadIntervalSeconds = 5.0;  // game time between reads of the record
  // How long a room keeps the slot of a player whose link dropped; so also how long a dropped
  // player tries to come back.
  static constexpr int32_t kPlayerTtlMs = 30000;

  struct SceneData {
    std::string player;  // name of the ball's network template (registered with the service)
    std::vector<engine::Ref<engine::GameObject>> playerPos;  // start points: [0] master client, [1] the other
    // The skin this player's ball wears; its spawn carries it as instantiation data, so every peer
    // dresses the ball alike. Unset: the default skin.
    std::function<AvatarVariation()> wornSkin;
  };

  explicit NetworkScript(SceneData data);
  ~NetworkScript() override;

  // Process-wide, like the network clock's server: set once from the settings at start-up (tests
  // point it at their own server). A script takes the account's name and pass phrase when it is
  // made, and the server when it first talks to it.
  static void ConfigureAccounts(AccountSettings settings);
  static const AccountSettings& AccountConfiguration();

  // The remembered script while it lives; otherwise the first live, active one, remembered anew.
  static NetworkScript* Instance();

  // The network view on this script's object, looked up on first use.
  platform::NetworkView* PV();
  // Connected to the service and ready for operations.
  bool IsConnected() const;
  // A new GUID as user id, nick name "Player", game version "1", then connect online (false) or
  // offline (true). Offline, the connection and "Offline Room" are there when this returns.
  void DoConnect(bool isOffline);
  // Leaves the room for good if in one, then disconnects.
  void DoDisconnect();
  // In a room whose player count equals its maximum; an offline room (no maximum) never is.
  bool IsRoomFull() const;
  int32_t GetRoomCount() const { return static_cast<int32_t>(_cachedRoomList.size()); }
  float RoomAvailable() const { return static_cast<float>(GetRoomCount()); }
  // Asks for a new two-player room named after the nick name and a new GUID.
  void CreateRoom();
  // Asks to join the room of that name; the outcome comes as callbacks.
  void JoinedRoom(const std::string& roomName);
  // `room`'s property named by `property` (the current room's when null) as text; the empty text
  // for a missing key, a value that is not text, no room, or a value outside PropertyList.
  static std::string GetRoomProperties(PropertyList property, const platform::RoomInfo* room = nullptr);
  // Replaces the scene's ball by this peer's own networked one at its start point, wearing the worn
  // skin (its kind, as int32, the one instantiation value), and has every peer put it under "Players".
  void SpawnPlayer();
  // Remote-callable: puts the object of view `id` under "Players", keeping its world position.
  void Call_SpawnPlayer_RPC(int32_t id);

  // The shared statistics record itself, not a copy.
  LoginAcc& Data() { return _data; }
  // Each stops the task of its kind, if one runs, and starts a new one: so each kind runs at most
  // once at a time and a new request cancels the one in progress. The online button calls
  // StartLogin; the login task goes on to StartRegister (no such account) or GetData (the read
  // loop), the register task back to StartLogin; SetData follows every change of a counter.
  void StartLogin();
  void StartRegister();
  void GetData();
  void SetData();
  // The tasks those start. Each logs its outcome; read and write log the data text too.
  engine::Task OnLoginUser(std::string username, std::string password);
  engine::Task OnRegisterUser(std::string username, std::string password);
  engine::Task OnGetData();
  engine::Task OnSetData();

  // The rooms the lobby offers, in the order they first appeared.
  const std::vector<platform::RoomInfo>& CachedRoomList() const { return _cachedRoomList; }

  OnNetworkEvent connected;
  OnNetworkEvent disconnected;
  OnNetworkEvent createdRoom;
  OnNetworkEvent joinedRoom;
  OnNetworkEvent playerJoinedRoom;
  OnRoomListUpdate_Room roomListUpdate;
  // A CreateRoom or JoinedRoom that the service refused, with the reason; the peer stays in the lobby.
  OnRoomFailed createRoomFailed;
  OnRoomFailed joinRoomFailed;
  // This peer's link dropped mid-room (after `disconnected`): it is reconnecting to take its slot
  // back, and `connected` then `joinedRoom` follow when it is in again; `rejoinFailed`, with the
  // reason, when the room is lost.
  OnNetworkEvent reconnecting;
  OnRejoinFailed_Reason rejoinFailed;
  // The other player's link dropped and its ball stands still; and it came back.
  OnPlayerEvent playerAway;
  OnPlayerEvent playerBack;
  // Declared for the lobby screens; this script never raises it.
  OnLobbyStatisticsUpdate_Lobby lobbyStatisticsUpdate;
  // Raised with the record after every read that brought a usable record.
  OnSuccess_LoginAndGetData_LoginUser success_LoginAndGetData_LoginUser;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnConnectedToMaster() override;
  void OnDisconnected(platform::DisconnectCause cause) override;
  void OnCreatedRoom() override;
  void OnCreateRoomFailed(platform::RoomFailure failure, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(platform::RoomFailure failure, const std::string& message) override;
  void OnPlayerEnteredRoom(const platform::NetPlayer& player) override;
  void OnRoomListUpdate(const std::vector<platform::RoomInfo>& roomList) override;
  void OnCustomAuthenticationFailed(const std::string& debugMessage) override;
  void OnPlayerAway(const platform::NetPlayer& player) override;
  void OnPlayerBack(const platform::NetPlayer& player) override;
  void OnRejoinFailed(const std::string& reason) override;

 private:
  // Tells the own race ball's score again, for a peer that may have missed it while a link was down.
  void ShareOwnScore();
  void UpdateCachedRoomList(const std::vector<platform::RoomInfo>& roomList);
  // The runtime's service; null (logged, naming `operation`) when there is none.
  platform::MultiplayerService* Network(const char* operation) const;
  // Stops the task in `handle`, if any, and starts `task` in it.
  void Restart(engine::TaskHandle& handle, const char* name, engine::Task task);
  // Stops the read loop and clears its handle.
  void StopReading();
  // The account service, reached on first use with the configured server and time-out.
  platform::AccountClient& Accounts();
  // The text the account knows its pass phrase by.
  static std::string PasswordText(const std::string& passPhrase);
  // One counter change of an online event, written at once.
  void ChangeRoomCount(int32_t count);
  void ChangePlayerCount(int32_t count);

  engine::Ref<platform::NetworkView> _pv;
  engine::Ref<PlayerScript> _ownBall;  // the ball this peer spawned into the room
  std::optional<wire::NetTable> _createRoomHast;  // the properties of the last CreateRoom
  std::vector<platform::RoomInfo> _cachedRoomList;
  const SceneData _sceneData;

  const std::string _username;
  const std::string _password;
  LoginAcc _data;
  engine::TaskHandle _onLoginUser;
  engine::TaskHandle _onRegisterUser;
  engine::TaskHandle _onGetData;
  engine::TaskHandle _onSetData;
  // Whether the connection now running is an online one that counted its player, so that its end
  // takes exactly that player off again.
  bool _playerCounted = false;
  std::unique_ptr<platform::AccountClient> _accounts;
};

}  // namespace game
