/*
 * Checks that CredentialCache recognizes a name, password and hash only together, and that it
 * stays within its capacity by dropping the oldest entry.
 */
#include "server/accounts/credential_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace server {
namespace {

TEST(CredentialCacheTest, KnowsOnlyTheExactTripleItWasGiven) {
  CredentialCache cache(10);
  cache.Add("ann", "right", "hash-1");
  EXPECT_TRUE(cache.Contains("ann", "right", "hash-1"));
  EXPECT_FALSE(cache.Contains("ann", "wrong", "hash-1"));
  EXPECT_FALSE(cache.Contains("Ann", "right", "hash-1"));
  EXPECT_FALSE(cache.Contains("ann", "right", "hash-2")) << "a changed password hash drops the entry";
}

TEST(CredentialCacheTest, PartsCannotBeShiftedFromOneFieldIntoTheNext) {
  CredentialCache cache(10);
  // Joined without boundaries, "ann" + "xright" and "annx" + "right" both read "annxright", so a
  // key built that way would confuse them.
  cache.Add("ann", "xright", "hash");
  EXPECT_FALSE(cache.Contains("annx", "right", "hash"));
  EXPECT_FALSE(cache.Contains("ann", "xrighth", "ash"));
}

TEST(CredentialCacheTest, KeepsAtMostItsCapacityDroppingTheOldestFirst) {
  CredentialCache cache(2);
  cache.Add("a", "p", "h");
  cache.Add("b", "p", "h");
  // If adding again renewed the entry, "b" would be dropped below instead of "a".
  cache.Add("a", "p", "h");  // already there: still the oldest
  cache.Add("c", "p", "h");
  EXPECT_FALSE(cache.Contains("a", "p", "h"));
  EXPECT_TRUE(cache.Contains("b", "p", "h"));
  EXPECT_TRUE(cache.Contains("c", "p", "h"));
}

TEST(CredentialCacheTest, ZeroCapacityKeepsNothing) {
  CredentialCache cache(0);
  cache.Add("a", "p", "h");
  EXPECT_FALSE(cache.Contains("a", "p", "h"));
}

}  // namespace
}  // namespace server
