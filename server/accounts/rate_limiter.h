#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "server/accounts/token_bucket.h"

namespace server {

// One token bucket per key (a peer's address, an account's name), in a table of at most `maxKeys`
// buckets: when a new key would pass that, the key used least recently goes (its bucket has most
// likely refilled). Thread-safe.
class RateLimiter {
 public:
  using Clock = TokenBucket::Clock;

  RateLimiter(RateLimit limit, size_t maxKeys);

  // Takes one of the key's tokens: nothing when it could, else how long until it could.
  std::optional<std::chrono::seconds> Take(const std::string& key, Clock::time_point now);
  // Like Take, but takes nothing: for limits charged only after the fact (failed checks).
  std::optional<std::chrono::seconds> Check(const std::string& key, Clock::time_point now);
  void Spend(const std::string& key, Clock::time_point now);

  size_t KeyCount() const;

 private:
  using Entry = std::pair<std::string, TokenBucket>;
  // The key's bucket, made (full) when missing and moved to the front of the use order.
  TokenBucket& BucketOf(const std::string& key, Clock::time_point now);

  RateLimit _limit;
  size_t _maxKeys;
  mutable std::mutex _mutex;
  std::list<Entry> _recentFirst;
  std::unordered_map<std::string, std::list<Entry>::iterator> _byKey;
};

}  // namespace server
