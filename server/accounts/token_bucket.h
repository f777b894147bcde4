#pragma once

#include <chrono>

namespace server {

struct RateLimit {
  double burst = 1;      // tokens a full bucket holds
  double perSecond = 1;  // tokens added back each second
};

// A token bucket on a monotonic clock; the caller passes the time, so tests step it by hand.
class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts full.
  TokenBucket(RateLimit limit, Clock::time_point now);

  bool HasToken(Clock::time_point now);
  // Takes a token when there is one; true when it did.
  bool TryTake(Clock::time_point now);
  // Takes a token even from an empty bucket, which then owes it (down to minus the burst, so a
  // long flood cannot lock the key for longer than two bursts take to refill).
  void Spend(Clock::time_point now);
  // Whole seconds (at least 1) until the bucket holds a token again.
  std::chrono::seconds TimeToToken(Clock::time_point now);

 private:
  void Refill(Clock::time_point now);

  RateLimit _limit;
  double _tokens;
  Clock::time_point _lastRefill;
};

}  // namespace server
