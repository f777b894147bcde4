/*
 * Follows the scrambler constants from settings to the checked structure the scrambler takes. The
 * fixture defines the settings; tests then load values from an environment map or a file and
 * convert them. Valid values must arrive as the right characters. Bad ones must be refused, either
 * while loading or in the conversion, with a message that names the setting without repeating its
 * value. The description of the settings must keep the values out as well.
 */
#include "game/store/security_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"
#include "support/test_name.h"

namespace game {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

class SecuritySettingsTest : public ::testing::Test {
 protected:
  // The settings have to be defined before a test loads or converts anything.
  SecuritySettingsTest() { DefineSecuritySettings(settings); }

  // Gives the message of a refusal by the conversion, or an empty string if the values were
  // accepted. Loading stays outside the try block, so an error at that stage ends the test instead
  // of passing as a refusal by the conversion.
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
  // The key filler literal is split in two because a \x escape takes all hex digits that follow,
  // and b, c, d and e are hex digits. Its eight bytes decode to six characters, which is the
  // required length.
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
  // 300 is a valid integer, so it loads without complaint and only the range check from 1 to 255
  // stops it.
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
  // The texts are spelled out here and not read from Defaults(), so a change to the defaults does
  // not reach this check by itself.
  EXPECT_THAT(description, AllOf(HasSubstr("security.xor_key (integer, default (secret)"),
                                 HasSubstr("security.key_filler (string, default (secret)"),
                                 Not(HasSubstr("pF7kQz")), Not(HasSubstr("Tr4vX9mB")), Not(HasSubstr("hW2sNe"))));
}

// Every way a scrambler constant can be refused names the setting or its variable and never shows
// the value, whether it came from the environment or a file.
struct SecretRefusal {
  const char* name;
  std::string_view key;
  bool fromFile;       // else from the key's environment variable
  const char* text;    // the variable's value, or the file
  const char* named;   // what the message must name
  // May be only part of the bad value: for -173 it is "173", so a message that shows the number
  // without its sign fails as well.
  const char* secret;  // the bad value, which it must not show
};

void PrintTo(const SecretRefusal& refusal, std::ostream* out) { *out << refusal.name; }

// Builds on the settings fixture and runs loading and conversion as one step, since a case may be
// refused at either stage.
class SecretRefusalTest : public SecuritySettingsTest, public ::testing::WithParamInterface<SecretRefusal> {
 protected:
  // The message of whatever the load or the check throws.
  std::string Refusal() {
    const SecretRefusal& c = GetParam();
    try {
      // For a file, the text itself contains the setting's name; the case's key is used only to
      // find the environment variable.
      if (c.fromFile) {
        const std::filesystem::path file = scratch.Path() / "config.toml";
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before it is loaded. Binary mode keeps the line ends as written.
        std::ofstream(file, std::ios::binary) << c.text;
        settings.LoadFile(file);
      } else {
        // Goes through the same name mapping as the settings do, so a case lists the setting's key
        // and not its variable.
        settings.LoadEnvironment({{engine::Settings::EnvironmentName(c.key), c.text}});
      }
      // Reached only when loading accepted the value, as with 300, which is an integer but out of
      // range.
      SecurityConstantsFromSettings(settings);
    } catch (const std::exception& error) {
      // The catch is wider than in RejectionOf because loading errors need not be
      // std::invalid_argument.
      return error.what();
    }
    return "";
  }

  test_support::TempFolder scratch{"secret-settings"};
};

TEST_P(SecretRefusalTest, NamesTheSettingButNotItsValue) {
  const std::string message = Refusal();
  // An empty message would trivially not contain the secret, so acceptance is ruled out first and
  // reported as such.
  ASSERT_FALSE(message.empty()) << "accepted";
  EXPECT_THAT(message, AllOf(HasSubstr(GetParam().named), Not(HasSubstr(GetParam().secret))));
}

// The values are chosen to fail at different points. 99999999999999999999 does not fit in 64 bits
// and fails while the file is read, whereas 731 fails the range check. 654321 has six digits, the
// right length for a filler, but without quotes it is an integer. The long filler ending in a euro
// sign has the required eight characters, so only the character rule refuses it. In the inline
// table the broken escape lies inside the value of "security", so only that outer name is
// expected.
INSTANTIATE_TEST_SUITE_P(
    SecretKeys, SecretRefusalTest,
    ::testing::Values(
        SecretRefusal{"XorKeyNotAnIntegerInTheEnvironment", kXorKeySetting, false, "s3cr3t",
                      "PLUNKFIELD_SECURITY_XOR_KEY", "s3cr3t"},
        SecretRefusal{"XorKeyOutOfRangeInTheEnvironment", kXorKeySetting, false, "300", "'security.xor_key'", "300"},
        SecretRefusal{"XorKeyNegativeInTheEnvironment", kXorKeySetting, false, "-173", "'security.xor_key'", "173"},
        SecretRefusal{"XorKeyWrappingToAValidKey", kXorKeySetting, false, "4294967301", "'security.xor_key'",
                      "4294967301"},
        SecretRefusal{"XorKeyOutOfRangeInAFile", kXorKeySetting, true, "security.xor_key = 731\n",
                      "'security.xor_key'", "731"},
        SecretRefusal{"XorKeyNotAnIntegerInAFile", kXorKeySetting, true, "security.xor_key = \"s3cr3t\"\n",
                      "'security.xor_key'", "s3cr3t"},
        SecretRefusal{"XorKeyTooLargeForTomlInAFile", kXorKeySetting, true,
                      "[security]\nxor_key = 99999999999999999999\n", "'security.xor_key'", "99999999999999999999"},
        SecretRefusal{"KeyFillerTooShortInTheEnvironment", kKeyFillerSetting, false, "s3cr3", "'security.key_filler'",
                      "s3cr3"},
        SecretRefusal{"KeyFillerBadEscapeInAFile", kKeyFillerSetting, true,
                      "[security]\nkey_filler = \"s3\\qcr3\"\n", "'security.key_filler'", "\\q"},
        SecretRefusal{"KeyFillerNotAStringInAFile", kKeyFillerSetting, true, "security.key_filler = 654321\n",
                      "'security.key_filler'", "654321"},
        SecretRefusal{"LongFillerOutsideLatin1InTheEnvironment", kLongValueFillerSetting, false,
                      "s3cr3tx\xE2\x82\xAC", "'security.long_value_filler'", "s3cr3tx"},
        SecretRefusal{"LongFillerTooLongInAFile", kLongValueFillerSetting, true,
                      "security.long_value_filler = 's3cr3t-value'\n", "'security.long_value_filler'",
                      "s3cr3t-value"},
        SecretRefusal{"ShortFillerInAnInlineTableWithABadEscape", kShortValueFillerSetting, true,
                      "security = { short_value_filler = \"s3\\xcr\" }\n", "'security'", "\\x"},
        SecretRefusal{"ShortFillerTooLongInTheEnvironment", kShortValueFillerSetting, false, "s3cr3t!",
                      "'security.short_value_filler'", "s3cr3t!"}),
    test_support::CaseName());

}  // namespace
}  // namespace game
