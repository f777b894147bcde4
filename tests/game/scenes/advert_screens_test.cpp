// The adverts as the player sees them in "Main", against the real advert server. With
// PLUNKFIELD_ADVERT_SHOTS naming a folder, the drawings are kept there as PNGs (scripts/screenshots
// does so for the README).

#include "game/scenes/ui/advert_screens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/image.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_layout.h"
#include "game/gameplay/game_controller_script.h"
#include "game/services/ad_settings.h"
#include "game/services/service_object_script.h"
#include "support/bot_game.h"
#include "support/main_scene_fixture.h"
#include "support/server_process.h"

namespace game::testing {
namespace {

using test_support::ServerProcess;

// Frames in one second: RunFrames(5 * kSecond) passes five seconds.
constexpr int kSecond = 60;
// The restart at which the full-screen advert is expected; a video comes halfway there and has to
// be closed on the way.
constexpr int32_t kRestartsToTheInterstitial = 22;

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 100 and one starting there are apart.
bool Overlap(const engine::CanvasRect& a, const engine::CanvasRect& b) {
  return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

class AdvertScreensTest : public MainSceneFixture {
 protected:
  // Without a server the scene is still built, only with no address configured, and SetUp then
  // skips the test.
  explicit AdvertScreensTest(const std::optional<ServerProcess>& server)
      : MainSceneFixture(true, server ? std::map<std::string, std::string>{{AdSettings::kServerUrlKey, server->Url()}}
                                      : std::map<std::string, std::string>{}),
        _server(server) {}

  void SetUp() override {
    if (!_server) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
  }

  static AdsScript& Ads() {
    AdsScript* ads = ServiceObjectScript::Ads();
    if (!ads) throw std::runtime_error("no service object has started");
    return *ads;
  }
  // Answers false as long as no service object has started, so it can be polled from the first
  // frame, whereas Ads() throws then.
  static bool AllLoaded() {
    const AdsScript* ads = ServiceObjectScript::Ads();
    return ads && ads->Banner()->creative && ads->Interstitial()->IsLoaded() && ads->Video().IsLoaded();
  }
  // Builds the layout anew on each call, so the bounds fit the scene as it stands. Throws unless
  // exactly one object has the name and has been laid out. The bounds are returned by value
  // because the node belongs to the local layout.
  engine::CanvasRect Bounds(const std::string& name) {
    const std::vector<engine::GameObject*> found = Named(name);
    engine::UiLayout layout;
    layout.Build(runtime);
    const engine::UiNode* node = found.size() == 1 ? layout.Find(*found[0]) : nullptr;
    if (!node) throw std::runtime_error("no one laid-out " + name);
    return node->bounds;
  }
  engine::Image Drawn(const std::string& shotName) {
    // Captured even when no folder is named, so ordinary runs go through the drawing as well.
    engine::Image image = renderer->Capture();
    if (const char* folder = std::getenv("PLUNKFIELD_ADVERT_SHOTS")) {
      std::filesystem::create_directories(folder);
      engine::SavePng(image, std::filesystem::path(folder) / shotName);
    }
    return image;
  }
  // A missing or repeated name gives false. An object found must carry a UiButton.
  bool Interactable(const std::string& name) {
    const std::vector<engine::GameObject*> found = Named(name);
    return found.size() == 1 && found[0]->GetComponent<engine::UiButton>()->Interactable();
  }

 private:
  // Refers to the derived suite's static server, which outlives each single test.
  const std::optional<ServerProcess>& _server;
};

class FilledAdvertsTest : public AdvertScreensTest {
 protected:
  // One server serves the whole suite and must be running before the first fixture is built, since
  // the constructor passes on its URL. When the program is missing the optional stays empty and
  // the tests skip. The high rate keeps the request limit out of their way.
  static void SetUpTestSuite() {
    if (ServerProcess::ProgramExists()) server.emplace(std::vector<std::string>{"--ads-requests-per-second", "1000000"});
  }
  static void TearDownTestSuite() { server.reset(); }
  FilledAdvertsTest() : AdvertScreensTest(server) {}

  inline static std::optional<ServerProcess> server;
};

TEST_F(FilledAdvertsTest, TheBannerStandsBelowTheSteeringButtonsAndTheScore) {
  LoadMain();
  StartSinglePlayerGame();
  ASSERT_TRUE(RunUntil(AllLoaded));
  RunFrames(2);
  ASSERT_TRUE(session.IsShown(AdvertButtonNames::kBanner));
  EXPECT_EQ(session.TextOf("BannerHeadline"), Ads().Banner()->creative->headline);
  const engine::CanvasRect banner = Bounds(AdvertButtonNames::kBanner);
  // Only the proportion of 6.4 to 1 is checked, so the banner may be scaled to the canvas.
  EXPECT_FLOAT_EQ(banner.size.x / banner.size.y, 320.0f / 50.0f) << "the standard banner's shape";
  for (const char* covered : {"LeftButton", "RightButton", "ScoreBar", "TipsPill"}) {
    EXPECT_FALSE(Overlap(banner, Bounds(covered))) << "the banner covers " << covered;
  }
  EXPECT_GE(banner.min.y, 0.0f) << "on the screen";
}

TEST_F(FilledAdvertsTest, TheTitleAndTheTutorialStandAboveTheStrip) {
  LoadMain();
  RunFrames(2);
  // The strip is measured instead of the banner, so the test need not wait for an advert to load.
  const engine::CanvasRect strip = Bounds("BannerStrip");
  for (const char* button : {"StartButton", "AboutButton", "ShopButton", "DailyButton"}) {
    EXPECT_FALSE(Overlap(strip, Bounds(button))) << "the strip covers " << button;
  }
  Click("StartButton");
  Click("SinglePlayerButton");
  RunFrames(70);
  EXPECT_FALSE(Overlap(strip, Bounds("TutorialCard"))) << "the strip covers the tutorial";
}

TEST_F(FilledAdvertsTest, TheFullScreenAdvertClosesOnlyOnceItsCountdownHasRunOut) {
  LoadMain();
  ASSERT_TRUE(RunUntil(AllLoaded));
  for (int32_t restart = 1; restart <= kRestartsToTheInterstitial; ++restart) {
    Ads().AddRestartCount();
    // Gives the panel a frame to open, so that a video can be seen and closed before the next
    // restart is counted.
    RunFrames(1);
    if (session.IsShown("VideoPanel")) Click(AdvertButtonNames::kVideoClose);  // restart 11's video
  }
  ASSERT_TRUE(session.IsShown("InterstitialPanel"));
  // Half a second in, the label still reads 5, and the five seconds further down take the total to
  // 5.5, past the end of the countdown.
  RunFrames(kSecond / 2);
  EXPECT_EQ(session.TextOf("InterstitialCountdown"), "Close in 5s");
  EXPECT_EQ(session.TextOf("InterstitialHeadline"), Ads().ShownInterstitial()->Creative()->headline);
  EXPECT_FALSE(Interactable(AdvertButtonNames::kInterstitialClose));
  Drawn("interstitial.png");
  session.Click(AdvertButtonNames::kInterstitialClose);
  EXPECT_TRUE(session.IsShown("InterstitialPanel")) << "closed before its countdown ran out";

  RunFrames(5 * kSecond);
  EXPECT_TRUE(Interactable(AdvertButtonNames::kInterstitialClose));
  Click(AdvertButtonNames::kInterstitialClose);
  EXPECT_FALSE(session.IsShown("InterstitialPanel"));
}

TEST_F(FilledAdvertsTest, TheVideoPlaysOnInRealTimeWhileTheGameIsPausedAndClosedEarlyPaysNothing) {
  LoadMain();
  ASSERT_TRUE(RunUntil(AllLoaded));
  const float wallet = test_support::Wallet(session);
  Ads().ShowAdsVideo(true);
  RunFrames(1);
  ASSERT_TRUE(session.IsShown("VideoPanel"));
  const double length = Ads().Video().SecondsLeft();

  runtime.Time().SetTimeScale(0);
  RunFrames(2 * kSecond);
  EXPECT_NEAR(Ads().Video().SecondsLeft(), length - 2, 0.05) << "a paused game does not stop the video";
  // The label rounds up: if 14.98 seconds were left at first, 12.98 remain after two and the text
  // says 13.
  EXPECT_EQ(session.TextOf("VideoSecondsLeft"),
            "Reward in " + std::to_string(static_cast<int>(std::ceil(length - 2))) + "s");
  Drawn("rewarded_video.png");
  Click(AdvertButtonNames::kVideoClose);
  runtime.Time().SetTimeScale(1);
  // Leaves time for a late reward or toast to turn up before the wallet is compared.
  RunFrames(5 * kSecond);
  EXPECT_FALSE(session.IsShown("VideoPanel"));
  EXPECT_EQ(test_support::Wallet(session), wallet);
  EXPECT_TRUE(test_support::ShownToasts(session).empty());
}

TEST_F(FilledAdvertsTest, ClickingAnAdvertOpensItsLink) {
  LoadMain();
  ASSERT_TRUE(RunUntil(AllLoaded));
  // The link is copied before the click, so the comparison does not depend on the creative still
  // being there afterwards.
  const std::string bannerLink = Ads().Banner()->creative->clickUrl;
  Click(AdvertButtonNames::kBanner);
  EXPECT_EQ(session.Log().Count("opening the advert's link " + bannerLink), 1u);

  Ads().ShowAdsVideo(false);
  RunFrames(1);
  // Read only after a frame has run, once the video is playing. A click on it writes two lines:
  // the video's own and the one it shares with the banner.
  const std::string videoLink = Ads().Video().Playing()->clickUrl;
  Click(AdvertButtonNames::kVideo);
  EXPECT_EQ(session.Log().Count("Rewarded video Leaving Application: " + videoLink), 1u);
  EXPECT_EQ(session.Log().Count("opening the advert's link " + videoLink), 1u);
}

class UnfilledAdvertsTest : public AdvertScreensTest {
 protected:
  // This suite has a server of its own that answers requests without an advert, apart from the one
  // that fills them.
  static void SetUpTestSuite() {
    if (ServerProcess::ProgramExists()) server.emplace(std::vector<std::string>{"--ads-no-fill"});
  }
  static void TearDownTestSuite() { server.reset(); }
  UnfilledAdvertsTest() : AdvertScreensTest(server) {}

  inline static std::optional<ServerProcess> server;
};

TEST_F(UnfilledAdvertsTest, NothingShowsTheOfferRequestsOneVideoAndTheGameGoesOn) {
  constexpr const char* kFailed = "Rewarded video ad failed to load: No fill";
  LoadMain();
  // Waits for the failure of the first load, so that the next one counted belongs to the offer.
  ASSERT_TRUE(RunUntil([this] { return session.Log().Count(kFailed) == 1; }));
  StartSinglePlayerGame();
  GameControllerScript::Instance()->GameOver();  // as the spikes end it
  RunFrames(2);
  Click("DoubleCoinButton");
  ASSERT_TRUE(RunUntil([this] { return session.Log().Count(kFailed) == 2; })) << "the offer asks for a video";
  // Another second would reveal a request that is repeated after its failure.
  RunFrames(kSecond);
  EXPECT_EQ(session.Log().Count(kFailed), 2u) << "and only one";
  for (const char* advert : {AdvertButtonNames::kBanner, "InterstitialPanel", "VideoPanel"}) {
    EXPECT_FALSE(session.IsShown(advert)) << advert;
  }
  Click("RestartButton");
  // The instance is checked first because there may be no controller while the scene is being
  // loaded again.
  EXPECT_TRUE(RunUntil([this] { return GameControllerScript::Instance() && session.IsShown("TitlePanel"); }))
      << "the game goes on to the next one";
}

}  // namespace
}  // namespace game::testing
