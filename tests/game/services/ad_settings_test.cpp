/*
 * Checks how the advert settings are read from the game's settings, both when a value is refused
 * and when it is accepted. Each test defines the game settings, loads overrides under their
 * environment names and then calls AdSettings::From, which throws std::invalid_argument for a bad
 * value.
 */
#include "game/services/ad_settings.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>

#include "engine/app/settings.h"
#include "game/app/game_settings.h"
#include "support/test_name.h"

namespace game {
namespace {

struct BadSettingCase {
  std::string name;
  std::string key;
  std::string value;
  std::string complaint;  // part of the message
};

class AdSettingsRefusalTest : public ::testing::TestWithParam<BadSettingCase> {};

TEST_P(AdSettingsRefusalTest, NamesTheSettingAndWhy) {
  engine::Settings settings;
  DefineGameSettings(settings);
  settings.LoadEnvironment({{engine::Settings::EnvironmentName(GetParam().key), GetParam().value}});
  try {
    AdSettings::From(settings);
    // Reached only when From returns without throwing. An exception of another type passes the
    // catch below and fails the test as well.
    FAIL() << "accepted " << GetParam().key << " = '" << GetParam().value << "'";
  } catch (const std::invalid_argument& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("setting " + GetParam().key));
    EXPECT_THAT(error.what(), ::testing::HasSubstr(GetParam().complaint));
  }
}

// The identifiers take 1 to 64 bytes, so the cases sit just outside both ends, at 0 and 65. The
// message also gives the length it received, hence "not 0" and "not 65".
INSTANTIATE_TEST_SUITE_P(
    Cases, AdSettingsRefusalTest,
    ::testing::Values(BadSettingCase{"NotHttp", AdSettings::kServerUrlKey, "ftp://127.0.0.1:1/", "http"},
                      BadSettingCase{"NoHost", AdSettings::kServerUrlKey, "http://", "host"},
                      BadSettingCase{"EmptyAppId", AdSettings::kAppIdKey, "", "1 to 64 bytes"},
                      BadSettingCase{"LongBannerUnit", AdSettings::kBannerUnitKey, std::string(65, 'b'), "not 65"},
                      BadSettingCase{"EmptyVideoUnit", AdSettings::kRewardedVideoUnitKey, "", "not 0"},
                      BadSettingCase{"EmptyInterstitialUnit", AdSettings::kInterstitialUnitKey, "", "not 0"}),
    test_support::CaseName());

TEST(AdSettingsTest, TakesTheServersRootAndTheFourIdentifiers) {
  engine::Settings settings;
  DefineGameSettings(settings);
  settings.LoadEnvironment({{engine::Settings::EnvironmentName(AdSettings::kServerUrlKey), "http://10.0.0.7:8081//"},
                            {engine::Settings::EnvironmentName(AdSettings::kBannerUnitKey), "strip-1"}});
  const AdSettings read = AdSettings::From(settings);
  // Both slashes at the end of the value are dropped, not just one.
  EXPECT_EQ(read.serverUrl, "http://10.0.0.7:8081");
  EXPECT_EQ(read.units.banner, "strip-1");
  // A setting that was not overridden keeps the default from AdUnits.
  EXPECT_EQ(read.units.rewardedVideo, AdUnits{}.rewardedVideo);
}

}  // namespace
}  // namespace game
