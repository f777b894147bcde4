/*
 * Updates and sums the relay's atomic figures. Traffic and refusals are added up, while
 * connections, rooms and players are gauges that each call overwrites.
 */
#include "server/relay/relay_counters.h"

namespace server {

void RelayCounters::CountIn(uint64_t bytes) {
  _packetsIn.fetch_add(1, std::memory_order_relaxed);
  _bytesIn.fetch_add(bytes, std::memory_order_relaxed);
}

void RelayCounters::CountOut(uint64_t bytes, uint64_t peers) {
  _packetsOut.fetch_add(peers, std::memory_order_relaxed);
  // 100 bytes sent to 3 peers count as 3 packets and 300 bytes.
  _bytesOut.fetch_add(bytes * peers, std::memory_order_relaxed);
}

void RelayCounters::CountRefusal(wire::relay::RelayError error) {
  // The error's number is the slot, so it has to lie within 0 to kLastRelayError; a new last error
  // must move that constant.
  _refusals[static_cast<size_t>(error)].fetch_add(1, std::memory_order_relaxed);
}

void RelayCounters::SetGauges(uint64_t connections, uint64_t rooms, uint64_t players) {
  _connections.store(connections, std::memory_order_relaxed);
  _rooms.store(rooms, std::memory_order_relaxed);
  _players.store(players, std::memory_order_relaxed);
}

uint64_t RelayCounters::Refusals(wire::relay::RelayError error) const {
  return _refusals[static_cast<size_t>(error)].load(std::memory_order_relaxed);
}

uint64_t RelayCounters::TotalRefusals() const {
  uint64_t total = 0;
  // The slots are read one after another, so refusals counted meanwhile may or may not be in the
  // sum.
  for (const auto& count : _refusals) total += count.load(std::memory_order_relaxed);
  return total;
}

}  // namespace server
