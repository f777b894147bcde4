#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/relay/in_process_room_directory.h"
#include "server/relay/relay_counters.h"
#include "server/relay/relay_options.h"
#include "server/relay/seat_book.h"

namespace server {

class RelayWorker;

// The room relay: options.workers workers, each with its own port, thread and rooms, sharing one
// room directory and seat book. Clients connect to the first worker; a room on another one is
// reached through the seat it offers. Start and Stop from one thread; Stop may also come from a
// signal thread. Counters may be read from any thread.
class Relay {
 public:
  explicit Relay(RelayOptions options);
  ~Relay();  // stops and joins the workers
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // Binds every worker, then starts their threads. Throws std::runtime_error naming the address
  // when one cannot listen.
  void Start();
  void Stop();

  // The first worker's "host:port" and port: where clients connect.
  std::string Address() const;
  uint16_t Port() const;
  size_t WorkerCount() const { return _workers.size(); }
  const RelayCounters& Counters(size_t worker) const;

 private:
  RelayOptions _options;
  InProcessRoomDirectory _directory;
  SeatBook _seats;
  std::vector<std::unique_ptr<RelayWorker>> _workers;
  std::vector<uint16_t> _ports;
};

}  // namespace server
