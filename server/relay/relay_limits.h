#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace server {

// What one peer may ask of the relay. The defaults carry a race with room to spare: a client steers
// at up to 60 calls a second and sends its views' state 20 times a second.
struct RelayLimits {
  // Messages a second a peer may send, and how many may come at once above that rate.
  double messagesPerSecond = 200;
  double burstMessages = 100;
  // Dropped messages within one second beyond which the peer is disconnected for flooding.
  uint32_t floodDropsPerSecond = 400;
  // The encoded size of one call's arguments, one instantiation's data, and a room's properties.
  size_t maxArgumentBytes = 1024;
  size_t maxPropertyBytes = 1024;
  size_t maxNameBytes = 128;          // room names, method and template names, nick names, user ids
  size_t maxLobbyKeys = 8;
  size_t maxViewsPerInstantiate = 8;
  size_t maxViewsPerState = 32;
  int32_t maxPlayersPerRoom = 16;
  int32_t maxPlayerTtlMs = 60000;
  // Rooms one peer may create within roomCreationWindow.
  size_t maxRoomsPerPeer = 4;
  std::chrono::milliseconds roomCreationWindow{60000};
  // How long a seat offered on another worker waits for its client.
  std::chrono::milliseconds seatLifetime{10000};
  // A connection that sends no Hello within this time is closed.
  std::chrono::milliseconds greetingTimeout{5000};
  // A peer that answers nothing for this long loses its connection (ENet's default waits 5 to 30 s);
  // its room slot is kept for the room's player time-to-live, so it can come back into it.
  std::chrono::milliseconds peerDropTimeout{3000};
  // Refusals of one peer are logged at most once per interval (all are counted).
  std::chrono::milliseconds refusalLogInterval{10000};
  // Waiting data ENet may buffer per peer (its default is 32 MB).
  size_t maxWaitingBytes = 32 * 1024;
  size_t maxPeers = 4000;
};

}  // namespace server
