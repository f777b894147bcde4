/*
 * Sums the workers' gauges into one JSON object by relaxed atomic loads, taking no lock.
 */
#include "server/metrics/relay_health.h"

#include <nlohmann/json.hpp>

#include <cstdint>

#include "server/relay/relay.h"

namespace server {

nlohmann::json RelayHealth(const Relay& relay) {
  uint64_t connections = 0;
  uint64_t rooms = 0;
  uint64_t players = 0;
  for (size_t worker = 0; worker < relay.WorkerCount(); ++worker) {
    const RelayCounters& counters = relay.Counters(worker);
    // The loads happen one after another while workers keep writing, so the three totals may
    // describe slightly different moments.
    connections += counters.Connections();
    rooms += counters.Rooms();
    players += counters.Players();
  }
  return {{"workers", relay.WorkerCount()}, {"connections", connections}, {"rooms", rooms}, {"players", players}};
}

}  // namespace server
