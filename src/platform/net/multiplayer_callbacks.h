#pragma once

#include <string>
#include <vector>

#include "platform/net/disconnect_cause.h"
#include "platform/net/lobby_statistics.h"
#include "platform/net/net_player.h"
#include "platform/net/room_failure.h"
#include "platform/net/room_info.h"

namespace platform {

// What the multiplayer service tells the game. Implement the ones you need and register with
// MultiplayerService::AddCallbackTarget. Called on the main thread only: between frames (the
// service's BeginFrame) for what arrives from a server; offline, at once, inside the call that
// caused it, but never inside another callback: a callback caused while one runs follows it.
class MultiplayerCallbacks {
 public:
  virtual ~MultiplayerCallbacks() = default;

  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(DisconnectCause /*cause*/) {}
  virtual void OnCustomAuthenticationFailed(const std::string& /*debugMessage*/) {}
  virtual void OnJoinedLobby() {}
  // The lobby's changes since the last list: new rooms, changed rooms, rooms that are gone (their
  // entries closed, invisible or removed from the list).
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*roomList*/) {}
  virtual void OnLobbyStatisticsUpdate(const std::vector<LobbyStatistics>& /*lobbyStatistics*/) {}
  // Comes before OnJoinedRoom when this peer made the room.
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(RoomFailure /*failure*/, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(RoomFailure /*failure*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const NetPlayer& /*player*/) {}
  virtual void OnPlayerLeftRoom(const NetPlayer& /*player*/) {}
  // Another player's link dropped: its slot is kept for the room's player time-to-live, and its
  // views stand still until it is back or leaves for good (OnPlayerLeftRoom).
  virtual void OnPlayerAway(const NetPlayer& /*player*/) {}
  virtual void OnPlayerBack(const NetPlayer& /*player*/) {}
  // This peer's own link dropped in an online room and its slot could not be taken back in time, or
  // the server refused it; the room is lost. Follows the OnDisconnected of the drop.
  virtual void OnRejoinFailed(const std::string& /*reason*/) {}
};

}  // namespace platform
