#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/relay/lobby.h"
#include "server/relay/outbox.h"
#include "server/relay/refusal.h"
#include "server/relay/relay_counters.h"
#include "server/relay/relay_options.h"
#include "server/relay/room_membership.h"
#include "server/relay/room_table.h"
#include "server/relay/room_traffic.h"
#include "server/relay/session.h"
#include "wire/relay/relay_messages.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetEvent ENetEvent;

namespace server {

class RoomDirectory;
class SeatBook;

// One worker of the room relay: one ENet host on a UDP port of its own, its connections and all its
// rooms, served by one thread with no locks on a message's path (the shared room directory and seat
// book are touched only to create, join and list rooms). Every message is checked before it acts: the handshake
// first, the peer's rate, the packet's size and form, then the rights of its sender; every refusal
// is counted, answered with an error report and logged at most once per peer and interval.
//
// Bind opens the port (no thread yet). Run serves on the calling thread until Stop, which any thread
// may call at any time; RunOnThread runs it on a thread of its own, after Bind. Counters may be read
// from any thread.
class RelayWorker {
 public:
  // `options.port` is this worker's own. The directory and seats outlive the worker.
  RelayWorker(size_t index, RelayOptions options, RoomDirectory& directory, SeatBook& seats);
  ~RelayWorker();  // stops and joins a worker run on its own thread
  RelayWorker(const RelayWorker&) = delete;
  RelayWorker& operator=(const RelayWorker&) = delete;

  // Returns the port, the chosen one for port 0. Throws std::runtime_error naming the address when
  // it cannot listen there.
  uint16_t Bind();
  void Run();
  void RunOnThread();
  void Stop();

  // "host:port" as bound.
  std::string Address() const;
  const RelayCounters& Counters() const { return _counters; }

 private:
  using Clock = std::chrono::steady_clock;

  void Handle(const ENetEvent& event, Clock::time_point now);
  // Its room slot kept, as for any lost link, and the session gone.
  void Forget(Session& session, Clock::time_point now);
  void OnPacket(Session& session, std::span<const uint8_t> bytes, Clock::time_point now);
  Verdict Dispatch(Session& session, wire::relay::Message message, Clock::time_point now);
  Verdict Greet(Session& session, const wire::relay::Hello& hello);
  void Refuse(Session& session, int32_t refusedKind, const Refusal& refusal, Clock::time_point now);
  // Tells the peer why and closes its connection once that has gone out.
  void Close(Session& session, const Refusal& refusal);
  void Sweep(Clock::time_point now);
  void CloseAll();

  size_t _index;
  RelayOptions _options;
  RoomDirectory& _directory;
  RelayCounters _counters;
  Outbox _outbox;
  RoomTable _rooms;
  Lobby _lobby;
  RoomMembership _membership;
  RoomTraffic _traffic;
  ENetHost* _host = nullptr;
  uint16_t _port = 0;
  std::unordered_map<uint64_t, std::unique_ptr<Session>> _sessions;
  uint64_t _nextSessionId = 1;
  std::atomic<bool> _stopRequested{false};
  std::thread _thread;
};

}  // namespace server
