#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "wire/relay/relay_messages.h"

namespace platform {

// The recent states of one view that another peer owns, and where to show it now. Samples are
// ordered by the sender's clock; the view is shown `delay` behind the newest sample's time as
// mapped onto the local clock, between the two samples around that moment. Past the newest sample
// it is carried on along its velocity for at most `maxExtrapolation`, then held. Between two
// samples further apart than `jumpDistance` (a row recycled to the other end of the shaft) it
// stays at the earlier one and then jumps, never sliding across. Times in milliseconds.
class ViewStateBuffer {
 public:
  struct Tuning {
    double delayMs = 100;
    double maxExtrapolationMs = 150;
    float jumpDistance = 3.0f;
    size_t capacity = 32;
  };

  ViewStateBuffer() = default;
  explicit ViewStateBuffer(Tuning tuning) : _tuning(tuning) {}

  // A state stamped `sentAtMs` by its sender that arrived at `localNowMs`. A state older than
  // every kept one, or at a time already kept, is ignored (the channel may reorder and repeat).
  void Push(int64_t sentAtMs, double localNowMs, const wire::relay::ViewState& state);
  // Where the view is shown at `localNowMs`; nothing before the first state.
  std::optional<wire::relay::ViewState> Sample(double localNowMs) const;

 private:
  struct Entry {
    int64_t sentAtMs;
    wire::relay::ViewState state;
  };

  static wire::relay::ViewState Blend(const wire::relay::ViewState& a, const wire::relay::ViewState& b, float t);

  Tuning _tuning;
  std::deque<Entry> _entries;
  // The smallest (local arrival - sender time) seen: the sender's clock on the local one, plus the
  // quickest transit.
  std::optional<double> _clockOffsetMs;
};

}  // namespace platform
