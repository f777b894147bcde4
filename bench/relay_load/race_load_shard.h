#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "relay_load/latency_histogram.h"
#include "wire/relay/relay_messages.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace bench {

// What a shard saw in the measuring window.
struct ShardFigures {
  LatencyHistogram callLatency;   // send to receipt of a steering call, µs from its own stamp
  LatencyHistogram stateLatency;  // the same for a view state packet, at ms resolution
  uint64_t callsSent = 0, statesSent = 0, callsReceived = 0, statesReceived = 0;
  // UDP datagrams of this shard's links in the window: what the relay received and sent for them,
  // acknowledgements and pings included.
  uint64_t datagramsToRelay = 0, datagramsFromRelay = 0;
  uint64_t errorReports = 0;  // refusals the relay sent back
  uint64_t racing = 0;        // players in their room with their ball when the window opened
  uint64_t players = 0;
};

struct ShardPlan {
  uint16_t relayPort = 0;   // the relay's first worker: the lobby
  size_t rooms = 0;         // rooms of two this shard drives
  std::string roomPrefix;   // room names are prefix + index
  std::chrono::steady_clock::time_point measureFrom, measureUntil;  // the shard stops at measureUntil
};

// One thread and one ENet client host driving rooms of two players with a race's worst traffic:
// each player steers 60 calls a second (through the server, so both get each one) and sends its
// ball's state 20 times a second; each master adds its 14 rows to that state. Calls carry their send
// time in µs, states in ms, so receipt gives the relay's latency on loopback.
class RaceLoadShard {
 public:
  explicit RaceLoadShard(ShardPlan plan);
  ~RaceLoadShard();
  RaceLoadShard(const RaceLoadShard&) = delete;
  RaceLoadShard& operator=(const RaceLoadShard&) = delete;

  void Start();
  // Joins the thread (it ends at measureUntil) and gives what it saw.
  ShardFigures Finish();

 private:
  struct Player;
  struct Room {
    std::string name;
    bool hostIn = false;
    Player* guest = nullptr;
  };
  struct Player {
    Room* room = nullptr;
    bool master = false;
    ENetPeer* lobby = nullptr;   // the first worker's link
    ENetPeer* seated = nullptr;  // the room's worker's link, after a seat offer
    std::string seatToken;
    bool greeted = false;  // on the lobby link
    int32_t actor = 0;
    bool racing = false;   // steering: its ball was asked for
    bool stating = false;  // sending state: its own first call came back, so its ball exists
    std::chrono::steady_clock::time_point nextCall, nextState;
  };

  void Run();
  void Handle(Player& player, ENetPeer* peer, const wire::relay::Message& message, std::chrono::steady_clock::time_point now);
  void Send(ENetPeer* peer, const wire::relay::Message& message, bool state = false);
  void SendDue(std::chrono::steady_clock::time_point now);
  ENetPeer* Connect(uint16_t port, Player& player);
  // The link a player races on: the seat's once it has one.
  static ENetPeer* RaceLink(const Player& player) { return player.seated != nullptr ? player.seated : player.lobby; }
  bool Measuring(std::chrono::steady_clock::time_point now) const;

  ShardPlan _plan;
  ENetHost* _host = nullptr;
  std::vector<std::unique_ptr<Room>> _rooms;
  std::vector<std::unique_ptr<Player>> _players;
  ShardFigures _figures;
  bool _windowOpened = false;
  std::thread _thread;
};

}  // namespace bench
