#include "game/store/security.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/test_name.h"

namespace game {

// Reaches the private routines, which the stored format depends on as much as the public ones.
struct SecurityTestAccess {
  static std::u16string Md5Sum(std::u16string_view text) { return Security::Md5Sum(text); }
  static std::u16string EncryptDecrypt(std::u16string_view text) { return Security::EncryptDecrypt(text); }
};

namespace {

struct Md5Case {
  const char* name;
  std::u16string input;
  std::u16string digest;
};

class Md5SumTest : public ::testing::TestWithParam<Md5Case> {};

TEST_P(Md5SumTest, GivesLowercaseHexOfTheUtf8Digest) {
  EXPECT_EQ(SecurityTestAccess::Md5Sum(GetParam().input), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5SumTest,
    ::testing::Values(
        Md5Case{"Empty", u"", u"d41d8cd98f00b204e9800998ecf8427e"},
        Md5Case{"OneLetter", u"a", u"0cc175b9c0f1b6a831c399e269772661"},
        Md5Case{"ThreeLetters", u"abc", u"900150983cd24fb0d6963f7d28e17f72"},
        Md5Case{"TwoWords", u"message digest", u"f96b697d7cb7938d525a2f31aaf161d0"},
        Md5Case{"Alphabet", u"abcdefghijklmnopqrstuvwxyz", u"c3fcd3d76192e4007dfb496cca67e13b"},
        Md5Case{"LettersAndDigits", u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                u"d174ab98d277d9f5a5611c2c9f419d9f"},
        Md5Case{"EightyDigits", u"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                u"57edf4a22be3c955ac49da2e2107b67a"}),
    test_support::CaseName());

// Characters above 127 are hashed as their UTF-8 bytes; a lone surrogate as U+FFFD.
INSTANTIATE_TEST_SUITE_P(NonAscii, Md5SumTest,
                         ::testing::Values(Md5Case{"AccentedLetter", u"\u00E9", u"66ddcd97cfdeabb2f6fb8a999b4bc76f"},
                                           Md5Case{"LoneSurrogate", std::u16string(1, char16_t{0xD800}),
                                                   u"9b759040321a408a5c7768b4511287a6"}),
                         test_support::CaseName());

TEST(EncriptMD5Test, IsTheDigestWithTheKeyFillerInTheMiddle) {
  const std::u16string filler = SecurityConstants::Defaults().keyFiller;
  for (const std::u16string plainKey : {u"", u"HighScore", u"Coin", u"AvatarUnlocked-7", u"Goal10 Claimed"}) {
    const std::u16string digest = SecurityTestAccess::Md5Sum(plainKey);
    const std::u16string key = Security::EncriptMD5(plainKey);
    ASSERT_EQ(key.size(), 38u);
    EXPECT_EQ(key.substr(16, 6), filler);  // characters 17 to 22, counting from 1
    EXPECT_EQ(key.substr(0, 16) + key.substr(22), digest);
  }
}

// Every stored key ever written depends on this; it must never change.
TEST(EncriptMD5Test, StoredKeyFormatIsPinned) {
  EXPECT_EQ(Security::EncriptMD5(u"HighScore"), u"4c3ec853952fafe0pF7kQze6e303fcf6415931");
}

TEST(EncryptDecryptTest, ChangesOnlyTheLowByteAndUndoesItself) {
  std::u16string every;
  for (char32_t c = 0; c <= 0xFFFF; ++c) every.push_back(static_cast<char16_t>(c));
  const std::u16string once = SecurityTestAccess::EncryptDecrypt(every);
  ASSERT_EQ(once.size(), every.size());
  const auto key = static_cast<char16_t>(SecurityConstants::Defaults().xorKey);
  for (size_t i = 0; i < every.size(); ++i) ASSERT_EQ(static_cast<char16_t>(once[i] ^ every[i]), key) << i;
  EXPECT_EQ(SecurityTestAccess::EncryptDecrypt(once), every);
}

struct PlainText {
  const char* name;
  std::u16string text;
};

class ScrambleRoundTrip : public ::testing::TestWithParam<PlainText> {};

TEST_P(ScrambleRoundTrip, AddsFortyEightCharactersAndComesBackExactly) {
  const std::u16string& plain = GetParam().text;
  const std::u16string scrambled = Security::EncryptString(plain);
  EXPECT_EQ(scrambled.size(), plain.size() + 48);
  EXPECT_EQ(Security::DecriptString(scrambled), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScrambleRoundTrip,
    ::testing::Values(PlainText{"Empty", u""}, PlainText{"Zero", u"0"}, PlainText{"One", u"1"},
                      PlainText{"ThreeDigits", u"150"}, PlainText{"Word", u"HighScore"},
                      PlainText{"Fraction", u"12.5"}, PlainText{"HttpDate", u"Mon, 02 Jan 2006 15:04:05 GMT"},
                      PlainText{"Nuls", std::u16string(u"\0a\0", 3)},
                      PlainText{"AboveAscii", u"\u00E9\u00FF\u0100\u20AC\uFFFF"},
                      PlainText{"LoneSurrogates", std::u16string{char16_t{0xD800}, u'x', char16_t{0xDFFF}}},
                      PlainText{"SurrogatePair", u"\U0001F600"},
                      PlainText{"FortySevenCharacters", std::u16string(47, u'z')},
                      PlainText{"FortyEightCharacters", std::u16string(48, u'z')},
                      PlainText{"ThousandAndOneCharacters", std::u16string(1001, u'\u00B5')}),
    test_support::CaseName());

TEST(ScrambleRoundTripLengths, EveryLengthUpToOneHundred) {
  std::u16string text;
  for (int length = 0; length <= 100; ++length) {
    ASSERT_EQ(Security::DecriptString(Security::EncryptString(text)), text) << "length " << length;
    text.push_back(static_cast<char16_t>(0x20 + length * 613 % 0xFFC0));
  }
}

// A changed format would make every stored value unreadable; this pins it for one input.
TEST(EncryptStringTest, ScrambledFormatIsPinned) {
  EXPECT_EQ(Security::EncryptString(u"150"),
            u"lTr4v5\u000AohW2\u0009/i+hW25\u000AoTr4vX9mB.\u00138sNe\u0005d0\u001FsNe.\u00138X9mBhm");
}

TEST(DecriptStringTest, TooShortToHaveBeenScrambledIsReported) {
  for (size_t length = 0; length < 48; ++length) {
    EXPECT_EQ(Security::DecriptString(std::u16string(length, u'x')), std::nullopt) << "length " << length;
  }
}

TEST(DecriptStringTest, AlteredButLongEnoughTextUnscramblesIntoOtherText) {
  std::u16string scrambled = Security::EncryptString(u"150");
  scrambled[scrambled.size() - 1] = u'!';
  const std::optional<std::u16string> plain = Security::DecriptString(scrambled);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->size(), 3u);
  EXPECT_NE(*plain, u"150");
  EXPECT_EQ(Security::DecriptString(std::u16string(48, u'?')), u"");
}

}  // namespace
}  // namespace game
