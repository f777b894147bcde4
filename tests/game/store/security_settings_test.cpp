#include "game/store/security_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace game {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

class SecuritySettingsTest : public ::testing::Test {
 protected:
  SecuritySettingsTest() { DefineSecuritySettings(settings); }

  std::string RejectionOf(const std::map<std::string, std::string>& environment) {
    settings.LoadEnvironment(environment);
    try {
      SecurityConstantsFromSettings(settings);
    } catch (const std::invalid_argument& error) {
      return error.what();
    }
    return "";
  }

  engine::Settings settings;
};

TEST_F(SecuritySettingsTest, DefaultsAreTheReleasedConstants) {
  const SecurityConstants constants = SecurityConstantsFromSettings(settings);
  const SecurityConstants defaults = SecurityConstants::Defaults();
  EXPECT_EQ(constants.xorKey, defaults.xorKey);
  EXPECT_EQ(constants.keyFiller, defaults.keyFiller);
  EXPECT_EQ(constants.longValueFiller, defaults.longValueFiller);
  EXPECT_EQ(constants.shortValueFiller, defaults.shortValueFiller);
}

TEST_F(SecuritySettingsTest, FillersAreUtf8TextBelowU0100) {
  settings.LoadEnvironment({{"PLUNKFIELD_SECURITY_XOR_KEY", "200"},
                            {"PLUNKFIELD_SECURITY_KEY_FILLER", "\xC3\x80" "bcde\xC3\xBF"},
                            {"PLUNKFIELD_SECURITY_LONG_VALUE_FILLER", "12345678"},
                            {"PLUNKFIELD_SECURITY_SHORT_VALUE_FILLER", "\x01\x02\x03\x04\x05\x06"}});
  const SecurityConstants constants = SecurityConstantsFromSettings(settings);
  EXPECT_EQ(constants.xorKey, 200);
  EXPECT_EQ(constants.keyFiller, u"\u00C0bcde\u00FF");
  EXPECT_EQ(constants.longValueFiller, u"12345678");
  EXPECT_EQ(constants.shortValueFiller, u"\u0001\u0002\u0003\u0004\u0005\u0006");
}

TEST_F(SecuritySettingsTest, BrokenConstantsAreRejectedNamingTheSetting) {
  EXPECT_THAT(RejectionOf({{"PLUNKFIELD_SECURITY_XOR_KEY", "300"}}), HasSubstr("'security.xor_key'"));
  // 2^32 + 5 must not wrap around into the valid key 5.
  EXPECT_THAT(RejectionOf({{"PLUNKFIELD_SECURITY_XOR_KEY", "4294967301"}}), HasSubstr("'security.xor_key'"));
}

TEST_F(SecuritySettingsTest, FillerOutsideLatin1IsRejected) {
  // "€" is one character, but above U+00FF.
  EXPECT_THAT(RejectionOf({{"PLUNKFIELD_SECURITY_SHORT_VALUE_FILLER", "abcde\xE2\x82\xAC"}}),
              HasSubstr("'security.short_value_filler' has a character above U+00FF at position 6"));
  // Four characters of two bytes each: the length counts characters, not bytes.
  EXPECT_THAT(RejectionOf({{"PLUNKFIELD_SECURITY_LONG_VALUE_FILLER", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}}),
              HasSubstr("'security.long_value_filler' must be 8 characters long, not 4"));
}

TEST_F(SecuritySettingsTest, ConstantsStayOutOfTheDescription) {
  const std::string description = settings.Describe();
  EXPECT_THAT(description, AllOf(HasSubstr("security.xor_key (integer, default (secret)"),
                                 HasSubstr("security.key_filler (string, default (secret)"),
                                 Not(HasSubstr("pF7kQz")), Not(HasSubstr("Tr4vX9mB")), Not(HasSubstr("hW2sNe"))));
}

}  // namespace
}  // namespace game
