/*
 * Gives each key its own token bucket, found through a hash map whose iterators point into a list
 * ordered by last use, all under one mutex.
 */
#include "server/accounts/rate_limiter.h"

#include <stdexcept>

namespace server {

RateLimiter::RateLimiter(RateLimit limit, size_t maxKeys) : _limit(limit), _maxKeys(maxKeys) {
  // A bucket is capped at its burst, so one below 1 could never hold a whole token; the wait is
  // divided by the rate.
  if (maxKeys == 0 || limit.burst < 1 || limit.perSecond <= 0) {
    throw std::invalid_argument("RateLimiter: needs room for a key, a burst of at least 1 and a positive rate");
  }
}

std::optional<std::chrono::seconds> RateLimiter::Take(const std::string& key, Clock::time_point now) {
  const std::lock_guard lock(_mutex);
  TokenBucket& bucket = BucketOf(key, now);
  if (bucket.TryTake(now)) return std::nullopt;
  return bucket.TimeToToken(now);
}

std::optional<std::chrono::seconds> RateLimiter::Check(const std::string& key, Clock::time_point now) {
  const std::lock_guard lock(_mutex);
  TokenBucket& bucket = BucketOf(key, now);
  if (bucket.HasToken(now)) return std::nullopt;
  return bucket.TimeToToken(now);
}

void RateLimiter::Spend(const std::string& key, Clock::time_point now) {
  const std::lock_guard lock(_mutex);
  BucketOf(key, now).Spend(now);
}

size_t RateLimiter::KeyCount() const {
  const std::lock_guard lock(_mutex);
  return _byKey.size();
}

TokenBucket& RateLimiter::BucketOf(const std::string& key, Clock::time_point now) {
  if (const auto found = _byKey.find(key); found != _byKey.end()) {
    // Splicing relinks the node without moving it, so the iterator kept in the map stays valid.
    _recentFirst.splice(_recentFirst.begin(), _recentFirst, found->second);
    return found->second->second;
  }
  if (_byKey.size() >= _maxKeys) {
    // The key is read from the list's last node, so the map entry has to go before the node does.
    _byKey.erase(_recentFirst.back().first);
    _recentFirst.pop_back();
  }
  _recentFirst.emplace_front(key, TokenBucket(_limit, now));
  _byKey.emplace(key, _recentFirst.begin());
  return _recentFirst.front().second;
}

}  // namespace server
