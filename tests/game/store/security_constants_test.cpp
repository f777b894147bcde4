/*
 * Checks that the scrambler's constants can be replaced at run time and that a bad set is refused
 * as a whole. One test installs a different valid set and compares its results with those taken
 * beforehand. The table then breaks one rule at a time and expects an exception naming the
 * setting, with scrambling unchanged afterwards.
 */
#include "game/store/security.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_name.h"

namespace game {
namespace {

using ::testing::HasSubstr;

// Configure changes process-wide state: every test leaves the released defaults behind.
class SecurityConfigureTest : public ::testing::Test {
 protected:
  // Done in the destructor so that it also runs when a test stops at a fatal assertion or throws.
  ~SecurityConfigureTest() override { Security::Configure(SecurityConstants::Defaults()); }
};

TEST_F(SecurityConfigureTest, DefaultsKeepTheirOwnRules) { EXPECT_NO_THROW(SecurityConstants::Defaults().Validate()); }

TEST_F(SecurityConfigureTest, OtherConstantsGiveOtherTextsThatStillRoundTrip) {
  const std::u16string releasedKey = Security::EncriptMD5(u"HighScore");
  const std::u16string releasedValue = Security::EncryptString(u"150");
  Security::Configure({0xA7, u"\u00E9\u00E8abcd", u"12345678", u"\u00FF\u0001zzzz"});
  EXPECT_NE(Security::EncriptMD5(u"HighScore"), releasedKey);
  // The key filler appears unchanged in the stored key, at indexes 16 to 21.
  EXPECT_EQ(Security::EncriptMD5(u"HighScore").substr(16, 6), u"\u00E9\u00E8abcd");
  EXPECT_NE(Security::EncryptString(u"150"), releasedValue);
  EXPECT_EQ(Security::DecriptString(Security::EncryptString(u"150")), u"150");
}

struct RejectionCase {
  const char* name;
  SecurityConstants constants;
  const char* message;
};

class SecurityConfigureRejects : public SecurityConfigureTest, public ::testing::WithParamInterface<RejectionCase> {};

TEST_P(SecurityConfigureRejects, NamesTheSettingAndKeepsTheOldConstants) {
  const std::u16string before = Security::EncryptString(u"150");
  try {
    Security::Configure(GetParam().constants);
    // Reached only if Configure returns normally. An exception of another type is not caught below
    // and fails the test too.
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
  }
  // Looks at what the scrambler produces, so a set applied before it was checked would show up
  // here.
  EXPECT_EQ(Security::EncryptString(u"150"), before);
}

// Starts from valid defaults and changes one field, so the rule under test is the only one broken.
SecurityConstants With(void (*change)(SecurityConstants&)) {
  SecurityConstants constants = SecurityConstants::Defaults();
  change(constants);
  return constants;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecurityConfigureRejects,
    ::testing::Values(
        RejectionCase{"KeyZero", With([](SecurityConstants& c) { c.xorKey = 0; }),
                      "setting 'security.xor_key' must be from 1 to 255"},
        RejectionCase{"KeyNegative", With([](SecurityConstants& c) { c.xorKey = -1; }), "'security.xor_key'"},
        RejectionCase{"KeyTooLarge", With([](SecurityConstants& c) { c.xorKey = 256; }), "'security.xor_key'"},
        RejectionCase{"KeyFillerShort", With([](SecurityConstants& c) { c.keyFiller = u"abcde"; }),
                      "setting 'security.key_filler' must be 6 characters long, not 5"},
        RejectionCase{"LongFillerShort", With([](SecurityConstants& c) { c.longValueFiller = u"abcdefg"; }),
                      "setting 'security.long_value_filler' must be 8 characters long, not 7"},
        RejectionCase{"ShortFillerLong", With([](SecurityConstants& c) { c.shortValueFiller = u"abcdefg"; }),
                      "setting 'security.short_value_filler' must be 6 characters long, not 7"},
        RejectionCase{"FillerCharacterTooHigh", With([](SecurityConstants& c) { c.keyFiller = u"abc\u0100ef"; }),
                      "setting 'security.key_filler' has a character above U+00FF at position 4"},
        RejectionCase{"LaterFillerCharacterTooHigh",
                      With([](SecurityConstants& c) { c.shortValueFiller = u"abcde\u20AC"; }),
                      "'security.short_value_filler' has a character above U+00FF at position 6"}),
    test_support::CaseName());

}  // namespace
}  // namespace game
