// A whole game with the adverts of the real advert server: the banner from the start, a game
// played, and the double-coin offer's video watched to its end.

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/app/settings.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui_button.h"
#include "game/services/ad_settings.h"
#include "game/services/ads_script.h"
#include "game/services/service_object_script.h"
#include "support/bot_game.h"
#include "support/game_session.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace {

using test_support::GameSession;
using test_support::ServerProcess;
using test_support::Wallet;

// Passed to PlayGameForCoins as the number of coins to play for; the test then checks only that
// more than zero came in, and does its sums with the real count.
constexpr int32_t kCoinsToPlayFor = 3;
// Counted in frames, not in seconds: the wait of 30 * kSecond below gives up after 1800 frames.
constexpr int64_t kSecond = 60;

// Looked up afresh on each call, because the polling lambdas below run while the game moves on. It
// throws rather than pass on a null, so a missing service object ends the test with a message.
game::AdsScript& Ads() {
  game::AdsScript* ads = game::ServiceObjectScript::Ads();
  if (!ads) throw std::runtime_error("no service object has started");
  return *ads;
}

// An offer counts only when the button is found, shown and interactable. The order matters: a null
// button stops the test before its component is read, so a missing button simply means no offer.
bool DoubleCoinOffered(GameSession& game) {
  const engine::GameObject* button = game.Runtime().Find("DoubleCoinButton");
  return button && game.IsShown("DoubleCoinButton") && button->GetComponent<engine::UiButton>()->Interactable();
}

TEST(AdvertsScenarioTest, TheOffersVideoWatchedToItsEndDoublesTheGamesCoinsInTheStoredWallet) {
  if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
  ServerProcess server({"--ads-requests-per-second", "1000000"});
  test_support::TempFolder progress("adverts-scenario");
  const std::map<std::string, std::string> settings = {
      {engine::Settings::EnvironmentName(game::AdSettings::kServerUrlKey), server.Url()}};
  // Declared outside the block so that the balance outlives the first session and can be compared
  // with what the second one loads.
  float doubled = 0;
  {
    // The inner block destroys this session before the next one opens the same progress folder, so
    // the two never hold it at once.
    GameSession game({.dataDir = progress.Path(), .environment = settings});
    ASSERT_TRUE(game.RunUntilAnswered([&] { return game.IsShown("AdvertBanner"); })) << "the banner from the start";
    // Taken before play starts, so that the later checks measure gains and do not depend on what
    // the wallet held.
    const float before = Wallet(game);

    const int32_t coins = test_support::PlayGameForCoins(game, kCoinsToPlayFor);
    ASSERT_GT(coins, 0) << "a game with coins to double";
    EXPECT_EQ(Wallet(game), before + static_cast<float>(coins));
    EXPECT_TRUE(game.IsShown("AdvertBanner")) << "the banner stays through the game";
    ASSERT_TRUE(game.RunUntilAnswered([] { return Ads().Video().IsLoaded(); }));
    ASSERT_TRUE(DoubleCoinOffered(game));

    ASSERT_TRUE(game.Click("DoubleCoinButton"));
    ASSERT_TRUE(game.IsShown("VideoPanel"));
    ASSERT_TRUE(game.RunUntil([] { return Ads().Video().SecondsLeft() <= 0; }, 30 * kSecond));
    // The wait above stops as soon as the countdown reaches zero; two more frames leave room for
    // the payment and its toast.
    game.RunFrames(2);
    EXPECT_THAT(test_support::ShownToasts(game), ::testing::ElementsAre(game::AdsScript::kDoubleCoinToast));
    // The game's own coins are already in the wallet, so the video adds the same amount once more:
    // from 0 with 3 coins the balance goes 0, 3, 6.
    EXPECT_EQ(Wallet(game), before + 2 * static_cast<float>(coins));
    EXPECT_FALSE(DoubleCoinOffered(game)) << "the offer is taken";

    ASSERT_TRUE(game.Click("VideoCloseButton"));
    EXPECT_FALSE(game.IsShown("VideoPanel"));
    ASSERT_TRUE(game.RunUntilAnswered([] { return Ads().Video().IsLoaded(); })) << "the next video loads";
    // Sixty more frames with the panel closed and another video loaded give a second payment time
    // to show up, if there were one.
    game.RunFrames(kSecond);
    EXPECT_EQ(Wallet(game), before + 2 * static_cast<float>(coins)) << "paid once";
    EXPECT_EQ(test_support::ShownToasts(game).size(), 1u);
    doubled = Wallet(game);
  }
  GameSession next({.dataDir = progress.Path(), .environment = settings});
  EXPECT_EQ(Wallet(next), doubled) << "the stored wallet holds the doubled coins";
}

}  // namespace
