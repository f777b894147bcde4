#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wire/net_value.h"

namespace platform {

// A room as the multiplayer service describes it: an entry of a lobby's room list, or the room this
// peer is in. Two descriptions denote the same room when their names are equal.
struct RoomInfo {
  std::string name;          // the room's unique id
  int32_t playerCount = 0;
  int32_t maxPlayers = 0;    // 0: no limit
  bool isOpen = true;        // others may join
  bool isVisible = true;     // listed in the lobby
  bool removedFromList = false;  // a room-list entry saying the room is gone
  wire::NetTable customProperties;

  // The property under `key`, or null when there is none.
  const wire::NetValue* Property(std::string_view key) const;
};

}  // namespace platform
