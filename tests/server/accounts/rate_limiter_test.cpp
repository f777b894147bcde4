/*
 * Checks the token buckets of RateLimiter, one per key: how they empty, refill and report the
 * wait. Take admits and pays in one step, while Check only looks and Spend only pays. The tests
 * pass in each time themselves, so hours go by without sleeping and the waits come out exact.
 */
#include "server/accounts/rate_limiter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_name.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using Clock = RateLimiter::Clock;

const Clock::time_point kStart{};

// One Take of a key some time after kStart, and how long it is told to wait (nothing: admitted).
struct TakeStep {
  const char* key;
  Clock::duration at;
  std::optional<std::chrono::seconds> refusedFor;
};

struct TakeCase {
  std::string name;
  RateLimit limit;
  std::vector<TakeStep> steps;
};

// Empty, as the limiter returns no waiting time for an admitted request.
const std::optional<std::chrono::seconds> kAdmitted;

// In the first case, 1.5 s at 0.5 tokens per second give 0.75 of a token. The missing 0.25 takes
// 0.5 s, reported as 1 s. At 2 s the token is whole, which also shows that refused takes cost
// nothing. In the last case an hour would bring 3600 tokens, but only 2 fit.
const TakeCase kTakeCases[] = {
    {"the burst then refusals until a token refills",
     {.burst = 3, .perSecond = 0.5},
     {{"a", 0s, kAdmitted},
      {"a", 0s, kAdmitted},
      {"a", 0s, kAdmitted},
      {"a", 0s, 2s},      // one token comes back every two seconds
      {"a", 1500ms, 1s},  // half a second to go, rounded up
      {"a", 2s, kAdmitted},
      {"a", 2s, 2s}}},
    {"keys have buckets of their own",
     {.burst = 1, .perSecond = 1},
     {{"a", 0s, kAdmitted}, {"a", 0s, 1s}, {"b", 0s, kAdmitted}}},
    {"a bucket refills no further than its burst",
     {.burst = 2, .perSecond = 1},
     {{"a", 0s, kAdmitted}, {"a", 1h, kAdmitted}, {"a", 1h, kAdmitted}, {"a", 1h, 1s}}},
};

class RateLimiterTakeTest : public ::testing::TestWithParam<TakeCase> {};

TEST_P(RateLimiterTakeTest, AdmitsOrRefusesEachTakeInTurn) {
  RateLimiter limiter(GetParam().limit, 10);
  for (size_t step = 0; step < GetParam().steps.size(); ++step) {
    const TakeStep& take = GetParam().steps[step];
    EXPECT_EQ(limiter.Take(take.key, kStart + take.at), take.refusedFor) << "take " << step << " of " << take.key;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RateLimiterTakeTest, ::testing::ValuesIn(kTakeCases), test_support::CaseName());

TEST(RateLimiterTest, CheckTakesNothingAndSpentFailuresLockTheKey) {
  RateLimiter limiter({.burst = 2, .perSecond = 0.1}, 10);
  EXPECT_EQ(limiter.Check("a", kStart), std::nullopt);
  EXPECT_EQ(limiter.Check("a", kStart), std::nullopt);
  limiter.Spend("a", kStart);
  EXPECT_EQ(limiter.Check("a", kStart), std::nullopt);
  limiter.Spend("a", kStart);
  // Two spends emptied the bucket, and one token at 0.1 per second takes 10 s.
  EXPECT_EQ(limiter.Check("a", kStart), std::optional(10s));
  EXPECT_EQ(limiter.Check("a", kStart + 10s), std::nullopt);
}

TEST(RateLimiterTest, AFloodOfSpendingOwesNoMoreThanOneBurst) {
  RateLimiter limiter({.burst = 2, .perSecond = 1}, 10);
  // Without a floor the balance would be 2 - 1000 = -998, and the key would stay locked for 999 s.
  for (int failure = 0; failure < 1000; ++failure) limiter.Spend("a", kStart);
  // From -2 tokens to 1 takes three seconds, however long the flood went on.
  EXPECT_EQ(limiter.Check("a", kStart), std::optional(3s));
  EXPECT_EQ(limiter.Check("a", kStart + 3s), std::nullopt);
}

TEST(RateLimiterTest, TheTableKeepsItsSizeByForgettingTheLeastRecentlyUsedKey) {
  // All calls use the same moment, so nothing refills and a refusal shows that a key's old bucket
  // is still there.
  RateLimiter limiter({.burst = 1, .perSecond = 0.001}, 3);
  for (const char* key : {"a", "b", "c"}) EXPECT_EQ(limiter.Take(key, kStart), std::nullopt);
  EXPECT_NE(limiter.Take("a", kStart), std::nullopt);  // "a" is now the most recent
  EXPECT_EQ(limiter.Take("d", kStart), std::nullopt);  // pushes out "b"
  EXPECT_EQ(limiter.KeyCount(), 3u);
  EXPECT_NE(limiter.Take("a", kStart), std::nullopt) << "a key in use keeps its empty bucket";
  EXPECT_NE(limiter.Take("c", kStart), std::nullopt);
  // By now "d" is the least recently used, as "a" and "c" were both asked for after it, so the
  // return of "b" pushes out "d".
  EXPECT_EQ(limiter.Take("b", kStart), std::nullopt) << "the forgotten key starts afresh";
  EXPECT_EQ(limiter.KeyCount(), 3u);
}

TEST(RateLimiterTest, RefusesLimitsThatCouldNeverAdmitARequest) {
  // A take needs a whole token. A burst of 0.5 can never hold one, a rate of 0 never brings one
  // back, and a table of size 0 has no room for a key.
  EXPECT_THROW(RateLimiter({.burst = 0.5, .perSecond = 1}, 10), std::invalid_argument);
  EXPECT_THROW(RateLimiter({.burst = 1, .perSecond = 0}, 10), std::invalid_argument);
  EXPECT_THROW(RateLimiter({.burst = 1, .perSecond = 1}, 0), std::invalid_argument);
}

}  // namespace
}  // namespace server
