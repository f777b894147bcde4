#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "server/relay/rate_gate.h"

typedef struct _ENetPeer ENetPeer;

namespace server {

class Room;

// One client connection to the relay, from its ENet connect to its disconnect. Owned by the relay
// worker; its room points into the worker's directory and is cleared before the room goes.
struct Session {
  using Clock = std::chrono::steady_clock;

  Session(uint64_t id_, ENetPeer* peer_, RateGate gate_, Clock::time_point now)
      : id(id_), peer(peer_), gate(gate_), connectedAt(now) {}

  uint64_t id;
  ENetPeer* peer;
  RateGate gate;
  Clock::time_point connectedAt;
  bool greeted = false;
  bool closing = false;  // refused: nothing more is read from it
  std::string userId;
  std::string nickName;
  bool inLobby = false;
  Room* room = nullptr;
  int32_t actor = 0;
  std::deque<Clock::time_point> roomsCreated;  // within the creation window
  Clock::time_point lastRefusalLog{};
  uint64_t refusalsNotLogged = 0;
};

}  // namespace server
