/*
 * Keeps a fractional token count that is brought up to date from the elapsed time whenever it is
 * read or changed, so no timer is needed.
 */
#include "server/accounts/token_bucket.h"

#include <algorithm>
#include <cmath>

namespace server {

TokenBucket::TokenBucket(RateLimit limit, Clock::time_point now)
    : _limit(limit), _tokens(limit.burst), _lastRefill(now) {}

bool TokenBucket::HasToken(Clock::time_point now) {
  Refill(now);
  return _tokens >= 1;
}

bool TokenBucket::TryTake(Clock::time_point now) {
  if (!HasToken(now)) return false;
  _tokens -= 1;
  return true;
}

void TokenBucket::Spend(Clock::time_point now) {
  Refill(now);
  _tokens = std::max(_tokens - 1, -_limit.burst);
}

std::chrono::seconds TokenBucket::TimeToToken(Clock::time_point now) {
  Refill(now);
  const double missing = 1 - _tokens;
  if (missing <= 0) return std::chrono::seconds(1);
  // Rounded up so that a token is there after the wait: 0.25 tokens at 0.5 a second lack 0.75,
  // which takes 1.5 s and gives 2.
  return std::chrono::seconds(std::max<long long>(1, std::llround(std::ceil(missing / _limit.perSecond))));
}

void TokenBucket::Refill(Clock::time_point now) {
  // An earlier `now`, possible when threads read the clock before queueing for a lock, would
  // otherwise take tokens away.
  if (now <= _lastRefill) return;
  const double elapsed = std::chrono::duration<double>(now - _lastRefill).count();
  _tokens = std::min(_limit.burst, _tokens + elapsed * _limit.perSecond);
  _lastRefill = now;
}

}  // namespace server
