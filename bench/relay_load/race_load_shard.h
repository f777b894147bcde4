#pragma once

#include <array>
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
  LatencyHistogram stateLatency;  // the same for a view state packet, from its sender's own µs clock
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

// One thread driving rooms of two players, each room on an ENet client host of its own, with a
// race's worst traffic: each player steers 60 calls a second (through the server, so both get each one) and sends its
// ball's state 20 times a second; each master adds its 14 rows to that state. Calls carry their send
// time in µs, states their ms stamp, which the shard maps back to its µs send time, so receipt gives
// the relay's latency on loopback.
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
  struct HostDeleter {
    void operator()(ENetHost* host) const;
  };
  struct Room {
    std::string name;
    std::unique_ptr<ENetHost, HostDeleter> link;  // its players' own ENet host
    bool hostIn = false;
    Player* host = nullptr;
    Player* guest = nullptr;
  };
  // When a player sent its last few state packets: their ms stamp and the µs clock then. A state
  // carries only ms, too coarse beside a 5 ms goal; its receiver, on the same shard, looks it up.
  struct StateSend {
    int32_t stampMs = 0;
    uint32_t stampUs = 0;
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
    std::array<StateSend, 8> stateSends{};
    size_t nextStateSend = 0;
  };

  // The UDP datagrams of all the shard's links so far (a room's own never wrap within a run).
  struct Datagrams {
    uint64_t sent = 0, received = 0;
  };

  void Run();
  // Reads what `link` has and handles it.
  void Serve(ENetHost* link, std::chrono::steady_clock::time_point now);
  Datagrams CountDatagrams() const;
  void Handle(Player& player, ENetPeer* peer, const wire::relay::Message& message, std::chrono::steady_clock::time_point now);
  void Send(ENetPeer* peer, const wire::relay::Message& message, bool state = false);
  void SendDue(std::chrono::steady_clock::time_point now);
  ENetPeer* Connect(uint16_t port, Player& player);
  // The link a player races on: the seat's once it has one.
  static ENetPeer* RaceLink(const Player& player) { return player.seated != nullptr ? player.seated : player.lobby; }
  bool Measuring(std::chrono::steady_clock::time_point now) const;

  ShardPlan _plan;
  std::vector<std::unique_ptr<Room>> _rooms;
  std::vector<std::unique_ptr<Player>> _players;
  ShardFigures _figures;
  bool _windowOpened = false;
  std::thread _thread;
};

}  // namespace bench
