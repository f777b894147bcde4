// The advertising client against the real advert server, and with no server at all.

#include "platform/ads/advertising_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/server_process.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using test_support::ServerProcess;

AdRequest GameRequest() {
  AdRequest request;
  request.AddExtra("tag_for_under_age_of_consent", "true").AddExtra("max_ad_content_rating", "G");
  return request;
}

// Runs the client's frames until its loads are answered; false when they are not within 10 s.
bool UpdateUntilAnswered(AdvertisingClient& client) {
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (client.HasLoadsInFlight() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(5ms);
    client.Update();
  }
  return !client.HasLoadsInFlight();
}

class AdvertisingClientTest : public ::testing::Test {
 protected:
  AdvertisingClient& Start(std::vector<std::string> arguments) {
    if (!ServerProcess::ProgramExists()) throw std::runtime_error("plunkfield-server is not built");
    server.emplace(std::move(arguments));
    client.emplace(AdEndpoint(server->Url(), "client-test"));
    client->Initialize("plunkfield-test-app");
    client->SharedRewardedVideo().FailedToLoad.Add([this](const std::string& message) { failures.push_back(message); });
    return *client;
  }

  std::optional<ServerProcess> server;
  std::optional<AdvertisingClient> client;
  std::vector<std::string> failures;
};

TEST_F(AdvertisingClientTest, LoadsABottomBannerAnInterstitialAndTheSharedVideo) {
  AdvertisingClient& ads = Start({});
  const auto banner = ads.CreateBanner("plunkfield-banner", {}, AdPosition::Bottom);
  ads.LoadBanner(banner, GameRequest());
  const auto interstitial = ads.CreateInterstitial("plunkfield-interstitial");
  ads.LoadInterstitial(interstitial, GameRequest());
  ads.LoadRewardedVideo("plunkfield-rewarded-video", GameRequest());
  ASSERT_TRUE(UpdateUntilAnswered(ads));
  ASSERT_TRUE(banner->creative.has_value());
  EXPECT_EQ(banner->size.width, 320);
  EXPECT_EQ(banner->size.height, 50);
  EXPECT_EQ(banner->creative->rating, "G");
  EXPECT_TRUE(interstitial->IsLoaded());
  EXPECT_TRUE(ads.SharedRewardedVideo().IsLoaded());
  EXPECT_TRUE(failures.empty());
}

TEST_F(AdvertisingClientTest, NoFillLoadsNothingAndTellsTheVideosListeners) {
  AdvertisingClient& ads = Start({"--ads-no-fill"});
  const auto banner = ads.CreateBanner("plunkfield-banner", {}, AdPosition::Bottom);
  ads.LoadBanner(banner, GameRequest());
  ads.LoadRewardedVideo("plunkfield-rewarded-video", GameRequest());
  ASSERT_TRUE(UpdateUntilAnswered(ads));
  EXPECT_FALSE(banner->creative.has_value());
  EXPECT_FALSE(ads.SharedRewardedVideo().IsLoaded());
  EXPECT_EQ(failures, std::vector<std::string>{"No fill"});
}

TEST_F(AdvertisingClientTest, WithTheServerGoneAVideoLoadFailsWithTheNetworkError) {
  AdvertisingClient& ads = Start({});
  server->Stop();
  ads.LoadRewardedVideo("plunkfield-rewarded-video", GameRequest());
  ASSERT_TRUE(UpdateUntilAnswered(ads));
  EXPECT_FALSE(ads.SharedRewardedVideo().IsLoaded());
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_FALSE(failures[0].empty());
}

TEST_F(AdvertisingClientTest, AnAdvertGoneBeforeItsAnswerIsLeftAlone) {
  AdvertisingClient& ads = Start({});
  auto banner = ads.CreateBanner("plunkfield-banner", {}, AdPosition::Bottom);
  const std::weak_ptr<BannerAd> watched = banner;
  ads.LoadBanner(banner, GameRequest());
  banner.reset();
  ASSERT_TRUE(UpdateUntilAnswered(ads));
  EXPECT_TRUE(watched.expired());
}

TEST_F(AdvertisingClientTest, AdvanceMovesOnTheAdvertsOnScreenAndNoOthers) {
  AdvertisingClient& ads = Start({"--ads-requests-per-second", "1000"});
  const auto shown = ads.CreateInterstitial("plunkfield-interstitial");
  const auto kept = ads.CreateInterstitial("plunkfield-interstitial");
  ads.LoadInterstitial(shown, GameRequest());
  ads.LoadInterstitial(kept, GameRequest());
  ads.LoadRewardedVideo("plunkfield-rewarded-video", GameRequest());
  ASSERT_TRUE(UpdateUntilAnswered(ads));
  ASSERT_TRUE(shown->Show());
  ASSERT_TRUE(ads.SharedRewardedVideo().Show());
  const int countdown = shown->CountdownSeconds();
  const double videoLeft = ads.SharedRewardedVideo().SecondsLeft();

  ads.Advance(2);
  EXPECT_EQ(shown->CountdownSeconds(), countdown - 2);
  EXPECT_DOUBLE_EQ(ads.SharedRewardedVideo().SecondsLeft(), videoLeft - 2);
  ASSERT_TRUE(kept->Show());
  EXPECT_EQ(kept->CountdownSeconds(), countdown) << "an advert not on screen waits";
}

}  // namespace
}  // namespace platform
