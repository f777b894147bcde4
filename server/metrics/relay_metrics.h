#pragma once

#include <prometheus/collectable.h>

#include <vector>

namespace server {

class Relay;

// The relay's counters as Prometheus families, labelled by worker: connections, rooms and players
// (gauges), packets and bytes in and out, refusals by kind, and the time of a worker's loop pass.
// Reads the workers' atomics only, so a scrape never holds up a message.
class RelayMetrics : public prometheus::Collectable {
 public:
  explicit RelayMetrics(const Relay& relay) : _relay(relay) {}
  std::vector<prometheus::MetricFamily> Collect() const override;

 private:
  const Relay& _relay;
};

}  // namespace server
