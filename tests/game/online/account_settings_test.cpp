#include "game/online/account_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/app/settings.h"
#include "support/test_name.h"

namespace game {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

class AccountSettingsTest : public ::testing::Test {
 protected:
  AccountSettingsTest() { DefineAccountSettings(settings); }
  engine::Settings settings;
};

TEST_F(AccountSettingsTest, DefaultsPointAtTheLocalServer) {
  const AccountSettings read = AccountSettingsFrom(settings);
  EXPECT_EQ(read.serverUrl, "http://127.0.0.1:28080/");
  EXPECT_EQ(read.timeout, 3s);
  EXPECT_EQ(read.username, AccountSettings::kDefaultUsername);
  EXPECT_EQ(read.password, AccountSettings::kDefaultPassword);
}

TEST_F(AccountSettingsTest, OverridesAreRead) {
  settings.LoadText("[accounts]\nserver_url = \"http://stats.example:8080\"\ntimeout_seconds = 0.5\n"
                    "username = \"Sällskap\"\npassword = \"another phrase\"\n",
                    "config.toml");
  const AccountSettings read = AccountSettingsFrom(settings);
  EXPECT_EQ(read.serverUrl, "http://stats.example:8080");
  EXPECT_EQ(read.timeout, 500ms);
  EXPECT_EQ(read.username, "Sällskap");
  EXPECT_EQ(read.password, "another phrase");
}

TEST_F(AccountSettingsTest, HelpShowsThePassPhraseAsASecret) {
  const std::string help = settings.Describe();
  EXPECT_THAT(help, HasSubstr("accounts.password"));
  EXPECT_THAT(help, HasSubstr("(secret)"));
  EXPECT_THAT(help, Not(HasSubstr(AccountSettings::kDefaultPassword)));
  EXPECT_THAT(help, HasSubstr(AccountSettings::kDefaultUsername));
}

struct BadSetting {
  std::string name;
  std::string variable;
  std::string value;
  std::string key;
};

class AccountSettingsBadTest : public AccountSettingsTest, public ::testing::WithParamInterface<BadSetting> {};

TEST_P(AccountSettingsBadTest, IsRefusedNamingTheKeyAndNeverTheValue) {
  settings.LoadEnvironment(std::map<std::string, std::string>{{GetParam().variable, GetParam().value}});
  try {
    AccountSettingsFrom(settings);
    FAIL() << "accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_THAT(error.what(), HasSubstr(GetParam().key));
    if (GetParam().key == AccountSettings::kPasswordKey && !GetParam().value.empty()) {
      EXPECT_THAT(error.what(), Not(HasSubstr(GetParam().value)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AccountSettingsBadTest,
    ::testing::Values(
        BadSetting{"https address", "PLUNKFIELD_ACCOUNTS_SERVER_URL", "https://stats.example/", "accounts.server_url"},
        BadSetting{"address without scheme", "PLUNKFIELD_ACCOUNTS_SERVER_URL", "stats.example", "accounts.server_url"},
        BadSetting{"zero time-out", "PLUNKFIELD_ACCOUNTS_TIMEOUT_SECONDS", "0", "accounts.timeout_seconds"},
        BadSetting{"time-out over a minute", "PLUNKFIELD_ACCOUNTS_TIMEOUT_SECONDS", "61", "accounts.timeout_seconds"},
        BadSetting{"nan time-out", "PLUNKFIELD_ACCOUNTS_TIMEOUT_SECONDS", "nan", "accounts.timeout_seconds"},
        BadSetting{"empty name", "PLUNKFIELD_ACCOUNTS_USERNAME", "", "accounts.username"},
        BadSetting{"name over 64 bytes", "PLUNKFIELD_ACCOUNTS_USERNAME", std::string(65, 'n'), "accounts.username"},
        BadSetting{"name not UTF-8", "PLUNKFIELD_ACCOUNTS_USERNAME", "stats\xff", "accounts.username"},
        BadSetting{"empty pass phrase", "PLUNKFIELD_ACCOUNTS_PASSWORD", "", "accounts.password"},
        BadSetting{"pass phrase not UTF-8", "PLUNKFIELD_ACCOUNTS_PASSWORD", "secret\xc3", "accounts.password"}),
    test_support::CaseName());

}  // namespace
}  // namespace game
