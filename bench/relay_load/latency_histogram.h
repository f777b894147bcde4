#pragma once

#include <array>
#include <cstdint>

namespace bench {

// Relay latencies in 10 µs buckets up to 100 ms (later ones count in the last), merged across
// load threads after a run.
class LatencyHistogram {
 public:
  void Add(int64_t microseconds);
  void Merge(const LatencyHistogram& other);
  void Clear() { *this = LatencyHistogram(); }

  uint64_t Count() const { return _count; }
  // The smallest latency, in µs, at or below which `fraction` of the samples fall (0 when none).
  double PercentileUs(double fraction) const;

 private:
  static constexpr int64_t kBucketUs = 10;
  std::array<uint64_t, 10000> _buckets{};
  uint64_t _count = 0;
};

}  // namespace bench
