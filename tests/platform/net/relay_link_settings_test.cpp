/*
 * Checks how relay link settings go from configuration text to a checked struct. Each test defines
 * the keys on a fresh settings object, may load TOML over the defaults, then converts the result.
 * Two tests compare the converted values, with seconds turned into milliseconds, and a
 * parameterized one expects values outside the ranges to be refused with a message that names the
 * key.
 */
#include "platform/net/relay_link_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/app/settings.h"
#include "support/test_name.h"

namespace {

using platform::RelayLinkSettings;

TEST(RelayLinkSettingsTest, TheDefaultsReachTheRelayOfALocalServer) {
  engine::Settings settings;
  platform::DefineRelayLinkSettings(settings);
  const RelayLinkSettings link = platform::RelayLinkSettingsFrom(settings);
  EXPECT_EQ(link.host, "127.0.0.1");
  EXPECT_EQ(link.port, 28081);
  EXPECT_EQ(link.connectTimeout, std::chrono::milliseconds(3000));
  EXPECT_EQ(link.dropTimeout, std::chrono::milliseconds(1500));
}

TEST(RelayLinkSettingsTest, AFileSetsEveryValue) {
  engine::Settings settings;
  platform::DefineRelayLinkSettings(settings);
  // The time-outs are given in seconds, once as a fraction and once as a whole number: 0.25 must
  // become 250 ms and 4 must become 4000 ms.
  settings.LoadText("[relay]\nhost = \"race.example\"\nport = 40000\nconnect_timeout_seconds = 0.25\n"
                    "drop_timeout_seconds = 4\n",
                    "test.toml");
  const RelayLinkSettings link = platform::RelayLinkSettingsFrom(settings);
  EXPECT_EQ(link.host, "race.example");
  EXPECT_EQ(link.port, 40000);
  EXPECT_EQ(link.connectTimeout, std::chrono::milliseconds(250));
  EXPECT_EQ(link.dropTimeout, std::chrono::milliseconds(4000));
}

struct BadCase {
  std::string name;
  std::string toml;
  // Matched as a substring, so the full message may say more than this.
  std::string messagePart;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class RelayLinkSettingsBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(RelayLinkSettingsBadTest, IsRefusedNamingTheKey) {
  engine::Settings settings;
  platform::DefineRelayLinkSettings(settings);
  // Loading stands outside the try block: a bad value has to get through here and be refused by
  // the conversion below. An exception of another type escapes the catch and fails the test as
  // well.
  settings.LoadText("[relay]\n" + GetParam().toml + "\n", "test.toml");
  try {
    platform::RelayLinkSettingsFrom(settings);
    FAIL() << "accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, RelayLinkSettingsBadTest,
    ::testing::Values(BadCase{"an empty host", "host = \"\"", "setting relay.host: the host must be 1 to 253 bytes"},
                      BadCase{"port 0", "port = 0", "setting relay.port: the port must be 1 to 65535, not 0"},
                      BadCase{"a port above 65535", "port = 65536", "setting relay.port: the port must be 1 to 65535"},
                      BadCase{"a connect time-out of 0", "connect_timeout_seconds = 0.0",
                              "setting relay.connect_timeout_seconds: the time-out must be above 0"},
                      BadCase{"a drop time-out above a minute", "drop_timeout_seconds = 61.0",
                              "setting relay.drop_timeout_seconds: the time-out must be above 0 and at most 60"}),
    test_support::CaseName());

}  // namespace
