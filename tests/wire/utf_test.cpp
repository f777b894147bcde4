/*
 * Checks UTF-8 validation and the conversions between UTF-8 and UTF-16. Well-formed text must
 * survive both directions, whereas ill-formed UTF-8 and unpaired surrogates turn into U+FFFD, so
 * those cases are tested in one direction only.
 */
#include "wire/utf.h"

#include <gtest/gtest.h>

#include "support/test_name.h"

namespace wire {
namespace {

// Used by two suites: for well-formed text utf16 is the exact equivalent, for ill-formed text it
// is the expected result with U+FFFD in place of the bad parts.
struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

// Well-formed text is accepted and converts both ways to the same pair.
class WellFormedUtf : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(WellFormedUtf, ConvertsBothWays) {
  const Utf8Case& c = GetParam();
  EXPECT_TRUE(IsUtf8(c.utf8));
  EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
  EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
}

// The cases sit on the edges where the encoded length changes and on both sides of the surrogate
// range. The embedded NUL needs an explicit length of 3, as a string built from the bare literal
// would stop after "a". U+1F600 becomes the pair D83D DE00 in UTF-16. U+FFFD is itself valid
// input, so meeting it is no sign of an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, WellFormedUtf,
    ::testing::Values(
        Utf8Case{"Empty", "", u""},
        Utf8Case{"Ascii", "HighScore", u"HighScore"},
        Utf8Case{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        Utf8Case{"TwoByteLowest", "\xC2\x80", u"\u0080"},
        Utf8Case{"Latin1", "caf\xC3\xA9 \xC3\xBF", u"caf\u00E9 \u00FF"},
        Utf8Case{"TwoByteHighest", "\xDF\xBF", u"\u07FF"},
        Utf8Case{"ThreeByteLowest", "\xE0\xA0\x80", u"\u0800"},
        Utf8Case{"BelowSurrogates", "\xED\x9F\xBF", u"\uD7FF"},
        Utf8Case{"AboveSurrogates", "\xEE\x80\x80", u"\uE000"},
        Utf8Case{"ReplacementItself", "\xEF\xBF\xBD", u"\uFFFD"},
        Utf8Case{"Bmp", "\xEF\xBF\xBF", u"\uFFFF"},
        Utf8Case{"FourByteLowest", "\xF0\x90\x80\x80", u"\U00010000"},
        Utf8Case{"Emoji", "x\xF0\x9F\x98\x80y", u"x\U0001F600y"},
        Utf8Case{"Highest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"}),
    test_support::CaseName());

// Ill-formed text is refused by the check, and in conversion each maximal ill-formed part becomes
// one U+FFFD and the text after it survives.
class IllFormedUtf8 : public ::testing::TestWithParam<Utf8Case> {};

// There is no way back to test here: U+FFFD encodes as EF BF BD, not as the bytes it replaced.
TEST_P(IllFormedUtf8, IsRefusedAndReplacesBadParts) {
  EXPECT_FALSE(IsUtf8(GetParam().utf8));
  EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// E2 82 is a correct start of a longer sequence and gives one U+FFFD. In E0 80 AF the second byte
// may not follow E0, so each of the three bytes is replaced by itself. Literals are split before
// "b" and "a" because a hex escape would otherwise take those letters as further digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, IllFormedUtf8,
    ::testing::Values(
        Utf8Case{"StrayContinuation", "a\x80" "b", u"a\uFFFDb"},
        Utf8Case{"TwoStrayContinuations", "\x80\xBF", u"\uFFFD\uFFFD"},
        Utf8Case{"ByteFF", "\xFF", u"\uFFFD"},
        Utf8Case{"OverlongLeadC0", "\xC0\xAF", u"\uFFFD\uFFFD"},
        Utf8Case{"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"OverlongFourByte", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"AboveMaximum", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"LeadF5", "\xF5\x80", u"\uFFFD\uFFFD"},
        Utf8Case{"TruncatedAtEnd", "ab\xE2\x82", u"ab\uFFFD"},
        Utf8Case{"TruncatedBeforeAscii", "\xE2\x82" "a", u"\uFFFDa"},
        Utf8Case{"TruncatedFourByte", "\xF0\x9F\x98" "!", u"\uFFFD!"},
        Utf8Case{"LeadBeforeLead", "\xC3\xC3\xA9", u"\uFFFD\u00E9"}),
    test_support::CaseName());

struct Utf16Case {
  const char* name;
  std::u16string utf16;
  std::string utf8;
};

class LoneSurrogates : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(LoneSurrogates, EncodeAsReplacement) { EXPECT_EQ(Utf16ToUtf8(GetParam().utf16), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(
    Cases, LoneSurrogates,
    ::testing::Values(
        Utf16Case{"HighAtEnd", {u'a', 0xD83D}, "a\xEF\xBF\xBD"},
        Utf16Case{"LowAlone", {0xDE00, u'b'}, "\xEF\xBF\xBD" "b"},
        Utf16Case{"HighThenHigh", {0xD83D, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        Utf16Case{"LowThenHigh", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"}),
    test_support::CaseName());

}  // namespace
}  // namespace wire
