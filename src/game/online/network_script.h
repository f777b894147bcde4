#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "platform/net/lobby_statistics.h"
#include "platform/net/multiplayer_callbacks.h"
#include "platform/net/room_info.h"
#include "wire/net_value.h"
#include "game/shared/property_list.h"
#include "game/shared/remote_call_names.h"

namespace engine {
class GameObject;
}

namespace platform {
class MultiplayerService;
class NetworkView;
}  // namespace platform

namespace game {

// The game's one bridge to the multiplayer service (the runtime's platform::MultiplayerService):
// connects online or offline, keeps the cache of the rooms the lobby offers, creates and joins
// two-player rooms, puts this peer's own networked ball into a race, and turns the service's
// callbacks into events for the screens. Offline (single player) it puts the device at once into a
// room of its own, "Offline Room", as master client, so rows, ball and countdown need no separate
// single-player path.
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

  static constexpr const char* Call_SpawnPlayer = rpc::kSpawnPlayer;
  static constexpr const char* kOfflineRoomName = "Offline Room";
  static constexpr const char* kNickName = "Player";
  static constexpr const char* kGameVersion = "1";
  static constexpr const char* kPlayersObjectName = "Players";

  struct SceneData {
    std::string player;  // name of the ball's network template (registered with the service)
    std::vector<engine::Ref<engine::GameObject>> playerPos;  // start points: [0] master client, [1] the other
  };

  explicit NetworkScript(SceneData data);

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
  // Replaces the scene's ball by this peer's own networked one at its start point, and has every
  // peer put it under "Players".
  void SpawnPlayer();
  // Remote-callable: puts the object of view `id` under "Players", keeping its world position.
  void Call_SpawnPlayer_RPC(int32_t id);

  // The rooms the lobby offers, in the order they first appeared.
  const std::vector<platform::RoomInfo>& CachedRoomList() const { return _cachedRoomList; }

  OnNetworkEvent connected;
  OnNetworkEvent disconnected;
  OnNetworkEvent createdRoom;
  OnNetworkEvent joinedRoom;
  OnNetworkEvent playerJoinedRoom;
  OnRoomListUpdate_Room roomListUpdate;
  // Declared for the lobby screens; this script never raises it.
  OnLobbyStatisticsUpdate_Lobby lobbyStatisticsUpdate;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnConnectedToMaster() override;
  void OnDisconnected(platform::DisconnectCause cause) override;
  void OnCreatedRoom() override;
  void OnJoinedRoom() override;
  void OnPlayerEnteredRoom(const platform::NetPlayer& player) override;
  void OnRoomListUpdate(const std::vector<platform::RoomInfo>& roomList) override;
  void OnCustomAuthenticationFailed(const std::string& debugMessage) override;

 private:
  void UpdateCachedRoomList(const std::vector<platform::RoomInfo>& roomList);
  // The runtime's service; null (logged, naming `operation`) when there is none.
  platform::MultiplayerService* Network(const char* operation) const;

  engine::Ref<platform::NetworkView> _pv;
  std::optional<wire::NetTable> _createRoomHast;  // the properties of the last CreateRoom
  std::vector<platform::RoomInfo> _cachedRoomList;
  const SceneData _data;
};

}  // namespace game
