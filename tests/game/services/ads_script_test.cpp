// The game's advert rules against the real advert server.

#include "game/services/ads_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/server_process.h"

namespace game {
namespace {

using namespace std::chrono_literals;
using test_support::ServerProcess;

// In seconds; advancing a video by this much takes it past its end.
constexpr double kLongerThanAnyVideo = 60;

class AdsScriptTest : public ::testing::Test {
 protected:
  // Server, client and script are made in this order because each needs the one before. The
  // payment listener is added before the script starts, and the first loads are answered before a
  // test goes on.
  void Start(std::vector<std::string> arguments = {"--ads-requests-per-second", "1000000"}) {
    if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
    server.emplace(std::move(arguments));
    client.emplace(platform::AdEndpoint(server->Url(), "ads-script-test"));
    script.emplace(*client, AdUnits{}, [this](const std::string& text) { toasts.push_back(text); });
    script->DoubleCoinEarned.Add([this] { ++payments; });
    script->Start();
    ASSERT_TRUE(Answered());
  }

  // Runs the client's frames until its loads are answered; false when they are not within 10 s.
  bool Answered() {
    // A steady clock keeps the limit at 10 s even if the system time is changed.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (client->HasLoadsInFlight() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(5ms);
      client->Update();
    }
    // Asks the client again instead of reporting the time-out, so an answer taken in by the last
    // Update still counts.
    return !client->HasLoadsInFlight();
  }

  platform::RewardedVideo& Video() { return client->SharedRewardedVideo(); }

  // Closing a video asks for the next one, so this waits until that load is answered too.
  void WatchToTheEndAndClose() {
    Video().Advance(kLongerThanAnyVideo);
    Video().Close();
    ASSERT_TRUE(Answered());
  }

  // Members are destroyed in reverse order: the script goes before the client it uses, and the
  // client before its server.
  std::optional<ServerProcess> server;
  std::optional<platform::AdvertisingClient> client;
  std::optional<AdsScript> script;
  std::vector<std::string> toasts;
  int payments = 0;
};

TEST_F(AdsScriptTest, RestartsOneToThirtyThreeShowAVideoAnInterstitialAndAVideoThatPayNothing) {
  Start();
  ASSERT_TRUE(script->Banner()->creative.has_value());
  for (int32_t restart = 1; restart <= 33; ++restart) {
    // Kept to see whether the script swaps in another interstitial, which must happen at restart
    // 22 only, when the loaded one is shown.
    const auto interstitialBefore = script->Interstitial();
    script->AddRestartCount();
    const bool videoTurn = restart == 11 || restart == 33;
    EXPECT_EQ(Video().IsPlaying(), videoTurn) << "restart " << restart;
    EXPECT_EQ(script->ShownInterstitial() != nullptr, restart >= 22) << "restart " << restart;
    EXPECT_EQ(script->Interstitial() != interstitialBefore, restart == 22) << "restart " << restart;
    // The video has to be closed here, or it would still be playing at the next restart, where
    // none is expected.
    if (videoTurn) WatchToTheEndAndClose();
    ASSERT_TRUE(Answered());
  }
  EXPECT_EQ(script->ShownInterstitial()->IsShowing(), true);
  EXPECT_TRUE(script->Interstitial()->IsLoaded());
  // Both videos were watched to the end, yet only those opened through the offer may pay.
  EXPECT_EQ(payments, 0);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(AdsScriptTest, TheOffersVideoWatchedToItsEndPaysOnceWithTheToast) {
  Start();
  // Videos seen and closed before in the run change nothing.
  for (int32_t restart = 1; restart <= 11; ++restart) script->AddRestartCount();
  WatchToTheEndAndClose();
  script->ShowAdsVideo(true);
  ASSERT_TRUE(Video().IsPlaying());
  Video().Advance(kLongerThanAnyVideo);
  // Advancing again after the end must not pay a second time.
  Video().Advance(kLongerThanAnyVideo);
  Video().Close();
  EXPECT_EQ(payments, 1);
  EXPECT_EQ(toasts, std::vector<std::string>{"You get Double Coin!"});
}

TEST_F(AdsScriptTest, ClosingTheOffersVideoEarlyPaysNothing) {
  Start();
  script->ShowAdsVideo(true);
  ASSERT_TRUE(Video().IsPlaying());
  // One second is short of the end, so the close comes before the reward is earned.
  Video().Advance(1);
  Video().Close();
  EXPECT_EQ(payments, 0);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(AdsScriptTest, TheOfferWithNoVideoLoadedShowsNothingAndRequestsOneThatTheNextPressShows) {
  Start();
  // Uses up the loaded video without making the offer, which leaves none ready for the press
  // below.
  script->ShowAdsVideo(false);
  // The close asks for the next video, which is handed over only by the client's next frames.
  Video().Close();
  ASSERT_FALSE(Video().IsLoaded());
  script->ShowAdsVideo(true);
  EXPECT_FALSE(Video().IsPlaying());
  // The press made while nothing was loaded must not start the video later by itself; it takes
  // another press.
  ASSERT_TRUE(Answered());
  EXPECT_TRUE(Video().IsLoaded());
  script->ShowAdsVideo(true);
  EXPECT_TRUE(Video().IsPlaying());
}

TEST_F(AdsScriptTest, NoFillShowsNothingAndTheRestartsGoOn) {
  Start({"--ads-no-fill"});
  EXPECT_FALSE(script->Banner()->creative.has_value());
  // 22 restarts cover both kinds of turn: the video at 11 and the interstitial at 22.
  for (int32_t restart = 1; restart <= 22; ++restart) {
    script->AddRestartCount();
    EXPECT_FALSE(Video().IsPlaying());
    ASSERT_TRUE(Answered());
  }
  EXPECT_EQ(script->RestartCount(), 22);
  EXPECT_EQ(script->ShownInterstitial(), nullptr);
  EXPECT_EQ(payments, 0);
}

}  // namespace
}  // namespace game
