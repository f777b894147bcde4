#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire/net_value.h"

namespace platform {

// How a new room is made. The defaults are those of a room asked for with no options.
struct RoomOptions {
  int32_t maxPlayers = 0;         // 0: no limit
  bool isOpen = true;
  bool isVisible = true;
  bool publishUserId = false;     // players of the room see each other's user ids
  int32_t playerTtlMs = 0;        // how long a player who lost the link keeps a place, milliseconds
  int32_t emptyRoomTtlMs = 0;     // how long an empty room stays, milliseconds
  wire::NetTable customRoomProperties;
  std::vector<std::string> customRoomPropertiesForLobby;  // keys that room-list entries carry, in order
};

}  // namespace platform
