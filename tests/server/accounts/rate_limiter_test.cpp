#include "server/accounts/rate_limiter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace server {
namespace {

using namespace std::chrono_literals;
using Clock = RateLimiter::Clock;

const Clock::time_point kStart{};

TEST(RateLimiterTest, TakesTheBurstThenRefusesUntilATokenRefills) {
  RateLimiter limiter({.burst = 3, .perSecond = 0.5}, 10);
  for (int request = 0; request < 3; ++request) EXPECT_EQ(limiter.Take("a", kStart), std::nullopt) << request;
  EXPECT_EQ(limiter.Take("a", kStart), std::optional(2s)) << "one token comes back every two seconds";
  EXPECT_EQ(limiter.Take("a", kStart + 1500ms), std::optional(1s)) << "half a second to go, rounded up";
  EXPECT_EQ(limiter.Take("a", kStart + 2s), std::nullopt);
  EXPECT_NE(limiter.Take("a", kStart + 2s), std::nullopt);
}

TEST(RateLimiterTest, KeysHaveBucketsOfTheirOwn) {
  RateLimiter limiter({.burst = 1, .perSecond = 1}, 10);
  EXPECT_EQ(limiter.Take("a", kStart), std::nullopt);
  EXPECT_NE(limiter.Take("a", kStart), std::nullopt);
  EXPECT_EQ(limiter.Take("b", kStart), std::nullopt);
}

TEST(RateLimiterTest, ABucketRefillsNoFurtherThanItsBurst) {
  RateLimiter limiter({.burst = 2, .perSecond = 1}, 10);
  EXPECT_EQ(limiter.Take("a", kStart), std::nullopt);
  const Clock::time_point later = kStart + 1h;
  EXPECT_EQ(limiter.Take("a", later), std::nullopt);
  EXPECT_EQ(limiter.Take("a", later), std::nullopt);
  EXPECT_NE(limiter.Take("a", later), std::nullopt);
}

TEST(RateLimiterTest, CheckTakesNothingAndSpentFailuresLockTheKey) {
  RateLimiter limiter({.burst = 2, .perSecond = 0.1}, 10);
  EXPECT_EQ(limiter.Check("a", kStart), std::nullopt);
  EXPECT_EQ(limiter.Check("a", kStart), std::nullopt);
  limiter.Spend("a", kStart);
  EXPECT_EQ(limiter.Check("a", kStart), std::nullopt);
  limiter.Spend("a", kStart);
  EXPECT_EQ(limiter.Check("a", kStart), std::optional(10s));
  EXPECT_EQ(limiter.Check("a", kStart + 10s), std::nullopt);
}

TEST(RateLimiterTest, AFloodOfSpendingOwesNoMoreThanOneBurst) {
  RateLimiter limiter({.burst = 2, .perSecond = 1}, 10);
  for (int failure = 0; failure < 1000; ++failure) limiter.Spend("a", kStart);
  // From -2 tokens to 1 takes three seconds, however long the flood went on.
  EXPECT_EQ(limiter.Check("a", kStart), std::optional(3s));
  EXPECT_EQ(limiter.Check("a", kStart + 3s), std::nullopt);
}

TEST(RateLimiterTest, TheTableKeepsItsSizeByForgettingTheLeastRecentlyUsedKey) {
  RateLimiter limiter({.burst = 1, .perSecond = 0.001}, 3);
  for (const char* key : {"a", "b", "c"}) EXPECT_EQ(limiter.Take(key, kStart), std::nullopt);
  EXPECT_NE(limiter.Take("a", kStart), std::nullopt);  // "a" is now the most recent
  EXPECT_EQ(limiter.Take("d", kStart), std::nullopt);  // pushes out "b"
  EXPECT_EQ(limiter.KeyCount(), 3u);
  EXPECT_NE(limiter.Take("a", kStart), std::nullopt) << "a key in use keeps its empty bucket";
  EXPECT_NE(limiter.Take("c", kStart), std::nullopt);
  EXPECT_EQ(limiter.Take("b", kStart), std::nullopt) << "the forgotten key starts afresh";
  EXPECT_EQ(limiter.KeyCount(), 3u);
}

TEST(RateLimiterTest, RefusesLimitsThatCouldNeverAdmitARequest) {
  EXPECT_THROW(RateLimiter({.burst = 0.5, .perSecond = 1}, 10), std::invalid_argument);
  EXPECT_THROW(RateLimiter({.burst = 1, .perSecond = 0}, 10), std::invalid_argument);
  EXPECT_THROW(RateLimiter({.burst = 1, .perSecond = 1}, 0), std::invalid_argument);
}

}  // namespace
}  // namespace server
