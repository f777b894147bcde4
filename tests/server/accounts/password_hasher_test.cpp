/*
 * Checks that PasswordHasher makes salted Argon2id hashes and that Verify accepts only the
 * password a hash was made from. Stored text that is not a hash must count as a mismatch, not
 * raise an error.
 */
#include "server/accounts/password_hasher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace server {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kPassword = "92oz7rkct6bt0sco8mj82a302546479pUft9k8";

TEST(PasswordHasherTest, HashIsSaltedArgon2idAtTheChosenCost) {
  PasswordHasher hasher(2);
  const std::string first = hasher.Hash(kPassword);
  const std::string second = hasher.Hash(kPassword);
  EXPECT_THAT(first, StartsWith("$argon2id$v=19$m=19456,t=2,p=1$"));
  EXPECT_NE(first, second) << "each hash has a salt of its own";
  EXPECT_THAT(first, Not(HasSubstr(kPassword)));
}

TEST(PasswordHasherTest, VerifiesTheRightPasswordAlone) {
  PasswordHasher hasher(1);
  const std::string hash = hasher.Hash(kPassword);
  EXPECT_TRUE(hasher.Verify(hash, kPassword));
  // The password has 38 characters, so this one lacks just the last; the next has one too many.
  // Neither a prefix nor an extension may match.
  EXPECT_FALSE(hasher.Verify(hash, kPassword.substr(0, 37)));
  EXPECT_FALSE(hasher.Verify(hash, kPassword + "x"));
  EXPECT_FALSE(hasher.Verify(hash, ""));
}

TEST(PasswordHasherTest, AStoredTextThatIsNoHashMatchesNothing) {
  PasswordHasher hasher(1);
  // The last text has a valid algorithm and cost part but no usable salt and hash after it.
  for (const std::string& stored : {std::string(), std::string("plain"), kPassword,
                                    std::string("$argon2id$v=19$m=19456,t=2,p=1$broken")}) {
    EXPECT_FALSE(hasher.Verify(stored, kPassword)) << stored;
  }
}

TEST(PasswordHasherTest, NeedsRoomForOneHashAtLeast) { EXPECT_THROW(PasswordHasher(0), std::invalid_argument); }

}  // namespace
}  // namespace server
