#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace server {

// How long a relay worker's passes take, in fixed buckets. One thread observes, any thread reads
// (relaxed: a reader may see a pass in its bucket before it shows in the sum).
class TickHistogram {
 public:
  // Upper bounds in seconds; a pass above the last one counts only in the total.
  static constexpr std::array<double, 10> kBounds = {0.00005, 0.0001, 0.00025, 0.0005, 0.001,
                                                     0.0025,  0.005,  0.01,    0.025,  0.1};

  void Observe(std::chrono::nanoseconds duration);

  // Passes of at most kBounds[i] (not cumulative).
  uint64_t InBucket(size_t i) const { return _buckets[i].load(std::memory_order_relaxed); }
  uint64_t Count() const { return _count.load(std::memory_order_relaxed); }
  double SumSeconds() const;

 private:
  std::array<std::atomic<uint64_t>, kBounds.size()> _buckets{};
  std::atomic<uint64_t> _count{0};
  std::atomic<uint64_t> _sumNanoseconds{0};
};

}  // namespace server
