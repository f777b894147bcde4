/*
 * Checks how floats are turned into text and how text is read back as a float or a 32-bit integer.
 * Formatting is table-driven: a case pairs a float with its exact text, and the groups cover fixed
 * form, exponent form, rounding and values that are not finite. Parsing is checked from two sides:
 * text the formatter wrote must give the same float again, and text that is not wholly a number in
 * range must give an empty optional.
 */
#include "game/shared/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/test_name.h"

namespace game {
namespace {

struct FormatCase {
  const char* name;
  float value;
  const char* text;
};

class FormatFloatGeneralTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatGeneralTest, PrintsDotNetGeneralForm) {
  EXPECT_EQ(FormatFloatGeneral(GetParam().value), GetParam().text) << "value " << GetParam().value;
}

// Negative zero needs a text check because -0.0f == 0.0f holds, so comparing values would not show
// a stray sign. 9999999 is below 2^24 and so exact in a float; it is the last whole number that
// keeps the fixed form.
INSTANTIATE_TEST_SUITE_P(
    WholeAmounts, FormatFloatGeneralTest,
    ::testing::Values(FormatCase{"Zero", 0.0f, "0"}, FormatCase{"NegativeZeroLosesItsSign", -0.0f, "0"},
                      FormatCase{"One", 1.0f, "1"}, FormatCase{"Hundreds", 150.0f, "150"},
                      FormatCase{"NegativeHundreds", -150.0f, "-150"}, FormatCase{"Thousand", 1000.0f, "1000"},
                      FormatCase{"SevenDigits", 1234567.0f, "1234567"},
                      FormatCase{"LargestSevenDigits", 9999999.0f, "9999999"}),
    test_support::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Fractions, FormatFloatGeneralTest,
    ::testing::Values(FormatCase{"OneDecimal", 1.5f, "1.5"}, FormatCase{"NegativeTwoDecimals", -2.25f, "-2.25"},
                      FormatCase{"Tenth", 0.1f, "0.1"}, FormatCase{"ThirdToSevenDigits", 1.0f / 3.0f, "0.3333333"},
                      FormatCase{"SevenDigitsAcrossThePoint", 123456.7f, "123456.7"},
                      FormatCase{"LeadingZerosDoNotCount", 0.000123456789f, "0.0001234568"},
                      FormatCase{"ShortFraction", 0.001234f, "0.001234"}),
    test_support::CaseName());

// Seven digits at most, so from 10 000 000 on and below 0.0001 the exponent form takes over.
INSTANTIATE_TEST_SUITE_P(
    Scientific, FormatFloatGeneralTest,
    ::testing::Values(FormatCase{"TenMillion", 10000000.0f, "1E+07"},
                      FormatCase{"EightDigitsRounded", 12345678.0f, "1.234568E+07"},
                      FormatCase{"NegativeEightDigitsRounded", -12345678.0f, "-1.234568E+07"},
                      FormatCase{"TwoToTheTwentyFourth", 16777216.0f, "1.677722E+07"},
                      FormatCase{"BelowATenThousandth", 0.0000123f, "1.23E-05"},
                      FormatCase{"TenToTheMinusTen", 1e-10f, "1E-10"},
                      FormatCase{"LargestFloat", std::numeric_limits<float>::max(), "3.402823E+38"},
                      FormatCase{"SmallestDenormal", std::numeric_limits<float>::denorm_min(), "1.401298E-45"}),
    test_support::CaseName());

// The float nearest 0.01 is 0.0099999997...: rounding carries into a new leading digit, and the
// choice between fixed and exponent form follows the rounded value.
INSTANTIATE_TEST_SUITE_P(
    RoundingCarries, FormatFloatGeneralTest,
    ::testing::Values(FormatCase{"Hundredth", 0.01f, "0.01"}, FormatCase{"TenThousandth", 0.0001f, "0.0001"},
                      FormatCase{"HundredThousandth", 1e-5f, "1E-05"}, FormatCase{"HundredBillion", 1e11f, "1E+11"}),
    test_support::CaseName());

// 12345665 is exact in a float: a true tie at the eighth digit goes away from zero, where
// printf's "%.7g" would round to even and give 1.234566e+07.
INSTANTIATE_TEST_SUITE_P(
    TiesAwayFromZero, FormatFloatGeneralTest,
    ::testing::Values(FormatCase{"TieRoundsUp", 12345665.0f, "1.234567E+07"},
                      FormatCase{"NegativeTieRoundsDown", -12345665.0f, "-1.234567E+07"},
                      FormatCase{"TieOnAnOddDigitRoundsUp", 12345675.0f, "1.234568E+07"}),
    test_support::CaseName());

INSTANTIATE_TEST_SUITE_P(
    NotFinite, FormatFloatGeneralTest,
    ::testing::Values(FormatCase{"NaN", std::numeric_limits<float>::quiet_NaN(), "NaN"},
                      FormatCase{"Infinity", std::numeric_limits<float>::infinity(), "Infinity"},
                      FormatCase{"NegativeInfinity", -std::numeric_limits<float>::infinity(), "-Infinity"}),
    test_support::CaseName());

// Values with at most 7 significant digits come back exactly.
TEST(ParseFloatGeneralTest, ReadsBackWhatFormatWrites) {
  // The comparison is exact, so a value added here must survive rounding to seven digits. 12345678
  // would not: it is written as 1.234568E+07 and reads back as 12345680.
  for (float value : {0.0f, 150.0f, -150.0f, 1.5f, 0.0001f, 1e-5f, 1.234568e7f, 9999999.0f, 3.0e38f}) {
    const std::string text = FormatFloatGeneral(value);
    const std::optional<float> parsed = ParseFloatGeneral(text);
    // A fatal assertion, because the next line dereferences the optional and must not run when it
    // is empty.
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, value) << text;
  }
}

TEST(ParseFloatGeneralTest, RejectsAnythingButAWholeFiniteNumber) {
  // Stricter than strtof, which skips leading spaces and takes "+1", "0x10", "nan" and "inf".
  // "NaN" and "Infinity" are refused although FormatFloatGeneral writes them, and 1E+39 is refused
  // because the largest float is about 3.4E+38.
  for (const char* text : {"", " 1", "1 ", "+1", "1,5", "1.5x", "abc", "-", ".", "0x10", "NaN", "nan", "inf",
                           "Infinity", "1E+39", "-1E+39"}) {
    EXPECT_FALSE(ParseFloatGeneral(text).has_value()) << "'" << text << "'";
  }
}

TEST(ParseInt32Test, ReadsDecimalIntegersInRange) {
  EXPECT_EQ(ParseInt32("0"), 0);
  EXPECT_EQ(ParseInt32("150"), 150);
  EXPECT_EQ(ParseInt32("-42"), -42);
  EXPECT_EQ(ParseInt32("007"), 7);
  EXPECT_EQ(ParseInt32("2147483647"), std::numeric_limits<int32_t>::max());
  // The lowest value has a magnitude one above the highest, so reading the digits as a positive
  // int32_t and negating afterwards would overflow.
  EXPECT_EQ(ParseInt32("-2147483648"), std::numeric_limits<int32_t>::min());
}

TEST(ParseInt32Test, RejectsEverythingElse) {
  // 2147483648 and -2147483649 lie one step outside the range. The twenty nines do not fit in 64
  // bits either, so a wider integer followed by a range check is not enough.
  for (const char* text : {"", "-", "+1", " 1", "1 ", "1.0", "1e3", "12a", "0x1F", "2147483648", "-2147483649",
                           "99999999999999999999"}) {
    EXPECT_FALSE(ParseInt32(text).has_value()) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace game
