#include "server/metrics/metric_families.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace server {

void MetricFamilies::Begin(std::string name, std::string help, prometheus::MetricType type) {
  _families.push_back(prometheus::MetricFamily{std::move(name), std::move(help), type, {}});
}

prometheus::ClientMetric& MetricFamilies::Add(Labels labels) {
  if (_families.empty()) throw std::logic_error("MetricFamilies: a sample before any family");
  prometheus::ClientMetric& metric = _families.back().metric.emplace_back();
  metric.label = std::move(labels);
  return metric;
}

void MetricFamilies::AddCounter(Labels labels, double value) {
  Add(std::move(labels)).counter.value = value;
}

void MetricFamilies::AddGauge(Labels labels, double value) {
  Add(std::move(labels)).gauge.value = value;
}

void MetricFamilies::AddHistogram(Labels labels, const std::vector<double>& bounds,
                                  const std::vector<uint64_t>& counts, uint64_t count, double sum) {
  if (bounds.size() != counts.size()) throw std::logic_error("MetricFamilies: a count per bound");
  prometheus::ClientMetric::Histogram& histogram = Add(std::move(labels)).histogram;
  uint64_t cumulative = 0;
  for (size_t i = 0; i < bounds.size(); ++i) {
    cumulative += counts[i];
    histogram.bucket.push_back({cumulative, bounds[i]});
  }
  // Read apart from the buckets, the total may lag them; +Inf is never below a finite bucket.
  histogram.bucket.push_back({std::max(count, cumulative), std::numeric_limits<double>::infinity()});
  histogram.sample_count = std::max(count, cumulative);
  histogram.sample_sum = sum;
}

}  // namespace server
