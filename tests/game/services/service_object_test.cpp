// The run's service object against the real advert server: one for the whole run, across reloads of "Main".

#include "game/services/service_object_script.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/gameplay/game_controller_script.h"
#include "game/services/ad_settings.h"
#include "game/services/platform_services.h"
#include "support/main_scene_fixture.h"
#include "support/server_process.h"

namespace game::testing {
namespace {

using test_support::ServerProcess;

// Without a server the map is empty, so the fixture can still be constructed and SetUp gets its
// chance to skip the test.
std::map<std::string, std::string> AdvertServer(const std::optional<ServerProcess>& server) {
  return server ? std::map<std::string, std::string>{{AdSettings::kServerUrlKey, server->Url()}}
                : std::map<std::string, std::string>{};
}

class ServiceObjectTest : public MainSceneFixture {
 protected:
  static void SetUpTestSuite() {
    // One server process serves the whole suite. The high request limit keeps repeated loads from
    // being turned away.
    if (ServerProcess::ProgramExists()) server.emplace(std::vector<std::string>{"--ads-requests-per-second", "1000000"});
  }
  static void TearDownTestSuite() { server.reset(); }

  ServiceObjectTest() : MainSceneFixture(false, AdvertServer(server)) {}

  void SetUp() override {
    // Skipping in SetUp keeps the test body from running at all.
    if (!server) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
  }

  // Each step may still be missing while the scene loads, so the pointers are checked in turn. A
  // banner counts as loaded once it has a creative.
  static bool BannerLoaded() {
    const AdsScript* ads = ServiceObjectScript::Ads();
    return ads && ads->Banner() && ads->Banner()->creative;
  }
  // Restarts the game as its game-over menu does and runs until "Main" is back with a new controller.
  void Restart() {
    ASSERT_NE(GameControllerScript::Instance(), nullptr);
    GameControllerScript::Instance()->Restart();
    // The loading scene comes between the two, with no controller.
    ASSERT_TRUE(RunUntil([] { return GameControllerScript::Instance() == nullptr; }));
    // Waiting for no controller first matters: otherwise the old one would satisfy this check at
    // once, before the reload.
    ASSERT_TRUE(RunUntil([] { return GameControllerScript::Instance() != nullptr; }));
    RunFrames(2);
  }

  inline static std::optional<ServerProcess> server;
};

TEST_F(ServiceObjectTest, ReloadingMainKeepsTheRestartCountAndOneBanner) {
  LoadMain();
  ASSERT_TRUE(RunUntil(BannerLoaded));
  AdsScript* ads = ServiceObjectScript::Ads();
  // Kept after loading, so the comparison below is between real banners and not two empty values.
  const auto banner = ads->Banner();

  Restart();
  Restart();
  EXPECT_EQ(ServiceObjectScript::Ads(), ads) << "the same adverts, not made again";
  EXPECT_EQ(ads->RestartCount(), 2);
  EXPECT_EQ(ads->Banner(), banner) << "the banner is never replaced";
  EXPECT_EQ(runtime.ComponentsOf<ServiceObjectScript>().size(), 1u);
  EXPECT_EQ(session.Log().Count("a second service object"), 0u) << "later loads make no copy at all";
  EXPECT_TRUE(session.IsShown("AdvertBanner")) << "the new scene shows the kept banner";
  // The persistent scene is what lets the object outlive "Main"; in the active scene it would go
  // with each reload.
  EXPECT_EQ(&ServiceObjectScript::Instance()->Object().GetScene(), &runtime.Scenes().PersistentScene());
}

TEST_F(ServiceObjectTest, ASecondServiceObjectDestroysItself) {
  LoadMain();
  ASSERT_TRUE(RunUntil(BannerLoaded));
  AdsScript* ads = ServiceObjectScript::Ads();
  // Gives the first object a count of 1, which would read 0 if the newcomer took its place.
  ads->AddRestartCount();

  engine::GameObject& second = runtime.Scenes().ActiveScene()->CreateObject("SecondServices");
  second.AddComponent<ServiceObjectScript>(ServiceObjectScript::SceneData{});
  // The copy removes itself while frames run, so it is looked for after them.
  RunFrames(2);
  EXPECT_TRUE(Named("SecondServices").empty()) << "the copy is gone with its whole object";
  EXPECT_EQ(runtime.ComponentsOf<ServiceObjectScript>().size(), 1u);
  EXPECT_EQ(ServiceObjectScript::Ads(), ads);
  EXPECT_EQ(ads->RestartCount(), 1) << "the first one's count goes on";
}

TEST_F(ServiceObjectTest, TheAdvertAndPushClientsAreMadeOnlyWhenTheSceneAsksForThem) {
  const PlatformServices& services = session.Services();
  // Running frames before "Main" is loaded shows that the session alone makes neither client.
  RunFrames(3);
  EXPECT_FALSE(services.AdsMade());
  EXPECT_FALSE(services.PushMade());
  LoadMain();
  RunFrames(2);
  EXPECT_TRUE(services.AdsMade()) << "the service object asks for the adverts";
  EXPECT_TRUE(services.PushMade()) << "the reminder asks for the push client";
}

}  // namespace
}  // namespace game::testing
