/*
 * Checks TestNameOf against a table of descriptions and against every byte value, and ValueName on
 * two numbers. The table's own test names also pass through TestNameOf, by way of CaseName, so a
 * fault there can show up as wrong or clashing test names too.
 */
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <string>

namespace test_support {
namespace {

// `name` labels the test; `description` is the input under test.
struct NameCase {
  const char* name;
  std::string description;
  const char* expected;
};

class TestNameOfTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TestNameOfTest, GivesTheIdentifier) { EXPECT_EQ(TestNameOf(GetParam().description), GetParam().expected); }

// The suite pins where a sign counts: '-' opens a number in "-150" but only separates in "1-3" and
// "PLK-14". The two bytes of the accented letter are each separators, which leaves "Caf".
INSTANTIATE_TEST_SUITE_P(
    Descriptions, TestNameOfTest,
    ::testing::Values(NameCase{"Words", "beside the diagonal box, inside its bounding box",
                               "BesideTheDiagonalBoxInsideItsBoundingBox"},
                      NameCase{"IdentifierKeepsItsCapitals", "SIGTERM", "SIGTERM"},
                      NameCase{"SnakeCase", "whistle_short", "WhistleShort"},
                      NameCase{"NumbersStaySplit", "0.5", "0_5"},
                      NameCase{"RangeIsNoMinus", "1-3", "1_3"},
                      NameCase{"MinusOpensANumber", "-150", "Minus150"},
                      NameCase{"PlusOpensANumber", "+1", "Plus1"},
                      NameCase{"SignsInsideAWordAreSeparators", "PLK-14 and pt-BR", "PLK14AndPtBR"},
                      NameCase{"LetterThenNumberJoin", "cheer 2", "Cheer2"},
                      NameCase{"NonAsciiIsASeparator", "caf\xC3\xA9 au lait", "CafAuLait"},
                      NameCase{"Empty", "", "Empty"},
                      NameCase{"OnlySeparators", " ,.;", "Empty"}),
    CaseName());

// GoogleTest aborts the whole program on a case name with any other character.
TEST(TestNameOfTest, EveryByteGivesOnlyIdentifierCharacters) {
  for (int byte = 0; byte < 256; ++byte) {
    // The byte stands between a letter and a signed number, so it can change how the sign is read:
    // 'b' gives "Ab1", '5' gives "A5_1" and a space gives "AMinus1".
    const std::string description = std::string("a") + static_cast<char>(byte) + "-1";
    const std::string name = TestNameOf(description);
    for (const char c : name) {
      const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
      EXPECT_TRUE(allowed) << "byte " << byte << " gave \"" << name << "\"";
    }
  }
}

TEST(ValueNameTest, NamesNumbersByTheQuantityAndTheirValue) {
  // The second constructor argument is the case's index, which must not show in the name.
  EXPECT_EQ(ValueName("Scale")(::testing::TestParamInfo<float>(0.5f, 0)), "Scale0_5");
  EXPECT_EQ(ValueName("Offset")(::testing::TestParamInfo<int>(-14, 3)), "OffsetMinus14");
}

}  // namespace
}  // namespace test_support
