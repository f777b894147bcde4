#include "server/relay/tick_histogram.h"

#include <algorithm>

namespace server {

void TickHistogram::Observe(std::chrono::nanoseconds duration) {
  const double seconds = std::chrono::duration<double>(duration).count();
  const auto bucket = std::lower_bound(kBounds.begin(), kBounds.end(), seconds);
  if (bucket != kBounds.end()) {
    _buckets[static_cast<size_t>(bucket - kBounds.begin())].fetch_add(1, std::memory_order_relaxed);
  }
  _count.fetch_add(1, std::memory_order_relaxed);
  _sumNanoseconds.fetch_add(static_cast<uint64_t>(std::max<int64_t>(duration.count(), 0)), std::memory_order_relaxed);
}

double TickHistogram::SumSeconds() const {
  return static_cast<double>(_sumNanoseconds.load(std::memory_order_relaxed)) * 1e-9;
}

}  // namespace server
