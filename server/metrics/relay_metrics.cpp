/*
 * Builds the relay's metric families afresh on each scrape, reading the counters of one worker
 * after another. `Collect` opens each family once and then adds its samples: one unlabelled gauge
 * for the worker count, one sample per worker for the plain figures, one per worker and error kind
 * for refusals, and one histogram per worker for loop times. The figures are read one by one while
 * the workers run, so a scrape is no snapshot of a single moment.
 */
#include "server/metrics/relay_metrics.h"

#include <string>

#include "server/metrics/metric_families.h"
#include "server/relay/relay.h"
#include "wire/relay/relay_error.h"

namespace server {

namespace {

using prometheus::MetricType;

// A figure every worker has, as one family with a sample per worker.
template <class Read>
void PerWorker(MetricFamilies& families, const Relay& relay, MetricType type, std::string name, std::string help,
               Read read) {
  // Begun once, outside the loop, so that all workers' samples share one family and differ only in
  // their "worker" label. With two workers the family holds the samples worker="0" and worker="1".
  families.Begin(std::move(name), std::move(help), type);
  for (size_t worker = 0; worker < relay.WorkerCount(); ++worker) {
    MetricFamilies::Labels labels{{"worker", std::to_string(worker)}};
    // Prometheus samples are doubles, which hold whole numbers exactly up to 2^53.
    const auto value = static_cast<double>(read(relay.Counters(worker)));
    // The sample must be of the kind the family was begun with, so the one `type` decides both.
    if (type == MetricType::Counter) {
      families.AddCounter(std::move(labels), value);
    } else {
      families.AddGauge(std::move(labels), value);
    }
  }
}

}  // namespace

std::vector<prometheus::MetricFamily> RelayMetrics::Collect() const {
  MetricFamilies families;
  families.Begin("plunkfield_relay_workers", "Relay workers, each with a thread and a UDP port", MetricType::Gauge);
  families.AddGauge({}, static_cast<double>(_relay.WorkerCount()));
  PerWorker(families, _relay, MetricType::Gauge, "plunkfield_relay_connections", "Open connections of the worker",
            [](const RelayCounters& c) { return c.Connections(); });
  PerWorker(families, _relay, MetricType::Gauge, "plunkfield_relay_rooms", "Open rooms on the worker",
            [](const RelayCounters& c) { return c.Rooms(); });
  PerWorker(families, _relay, MetricType::Gauge, "plunkfield_relay_players", "Players in the worker's rooms",
            [](const RelayCounters& c) { return c.Players(); });
  PerWorker(families, _relay, MetricType::Counter, "plunkfield_relay_received_packets_total", "Packets received",
            [](const RelayCounters& c) { return c.PacketsIn(); });
  PerWorker(families, _relay, MetricType::Counter, "plunkfield_relay_received_bytes_total", "Bytes received",
            [](const RelayCounters& c) { return c.BytesIn(); });
  PerWorker(families, _relay, MetricType::Counter, "plunkfield_relay_sent_packets_total",
            "Packets sent, one per receiving peer", [](const RelayCounters& c) { return c.PacketsOut(); });
  PerWorker(families, _relay, MetricType::Counter, "plunkfield_relay_sent_bytes_total",
            "Bytes sent, counted for each receiving peer", [](const RelayCounters& c) { return c.BytesOut(); });

  // Not done through `PerWorker`, because each sample here carries a second label, the error kind.
  families.Begin("plunkfield_relay_refusals_total", "Messages and connections refused, by why",
                 MetricType::Counter);
  for (size_t worker = 0; worker < _relay.WorkerCount(); ++worker) {
    // Walks the error numbers from `Malformed` to `kLastRelayError`, both included, so a new error
    // shows up here only if it lies within that range. Kinds with no refusals are added too, as
    // zero, so their series exist before the first refusal.
    for (auto number = static_cast<int32_t>(wire::relay::RelayError::Malformed);
         number <= static_cast<int32_t>(wire::relay::kLastRelayError); ++number) {
      const auto error = static_cast<wire::relay::RelayError>(number);
      families.AddCounter({{"worker", std::to_string(worker)}, {"kind", std::string(wire::relay::RelayErrorName(error))}},
                          static_cast<double>(_relay.Counters(worker).Refusals(error)));
    }
  }

  families.Begin("plunkfield_relay_tick_seconds", "Time of each pass of a worker's loop, its wait left out",
                 MetricType::Histogram);
  const std::vector<double> bounds(TickHistogram::kBounds.begin(), TickHistogram::kBounds.end());
  for (size_t worker = 0; worker < _relay.WorkerCount(); ++worker) {
    const TickHistogram& ticks = _relay.Counters(worker).Ticks();
    std::vector<uint64_t> counts;
    // One count per bound, in the order of the bounds, so that `bounds` and `counts` have the same
    // length. The total count and the sum of seconds are passed beside them.
    for (size_t i = 0; i < bounds.size(); ++i) counts.push_back(ticks.InBucket(i));
    families.AddHistogram({{"worker", std::to_string(worker)}}, bounds, counts, ticks.Count(), ticks.SumSeconds());
  }
  return families.Take();
}

}  // namespace server
