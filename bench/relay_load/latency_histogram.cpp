#include "relay_load/latency_histogram.h"

#include <algorithm>
#include <cmath>

namespace bench {

void LatencyHistogram::Add(int64_t microseconds) {
  const auto bucket = static_cast<size_t>(std::clamp<int64_t>(microseconds / kBucketUs, 0,
                                                               static_cast<int64_t>(_buckets.size()) - 1));
  ++_buckets[bucket];
  ++_count;
}

void LatencyHistogram::Merge(const LatencyHistogram& other) {
  for (size_t i = 0; i < _buckets.size(); ++i) _buckets[i] += other._buckets[i];
  _count += other._count;
}

double LatencyHistogram::PercentileUs(double fraction) const {
  if (_count == 0) return 0;
  const auto wanted = static_cast<uint64_t>(std::ceil(fraction * static_cast<double>(_count)));
  uint64_t seen = 0;
  for (size_t i = 0; i < _buckets.size(); ++i) {
    seen += _buckets[i];
    if (seen >= wanted) return static_cast<double>((static_cast<int64_t>(i) + 1) * kBucketUs);
  }
  return static_cast<double>(static_cast<int64_t>(_buckets.size()) * kBucketUs);
}

}  // namespace bench
