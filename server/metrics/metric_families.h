#pragma once

#include <prometheus/client_metric.h>
#include <prometheus/metric_family.h>

#include <string>
#include <vector>

namespace server {

// Builds the families a collectable reports, one sample at a time, so each collectable says only
// what it counts.
class MetricFamilies {
 public:
  using Labels = std::vector<prometheus::ClientMetric::Label>;

  // Starts a family; the samples added next belong to it.
  void Begin(std::string name, std::string help, prometheus::MetricType type);
  void AddCounter(Labels labels, double value);
  void AddGauge(Labels labels, double value);
  // `counts[i]` observations of at most `bounds[i]` (not cumulative); `count` counts all, those
  // above the last bound too.
  void AddHistogram(Labels labels, const std::vector<double>& bounds, const std::vector<uint64_t>& counts,
                    uint64_t count, double sum);

  std::vector<prometheus::MetricFamily> Take() { return std::move(_families); }

 private:
  prometheus::ClientMetric& Add(Labels labels);

  std::vector<prometheus::MetricFamily> _families;
};

}  // namespace server
