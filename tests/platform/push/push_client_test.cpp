/*
 * Runs the push client against a real server process and drives it by calling Update in real time.
 * A client is set up with StartInit and EndInit, after which registration, posts and polling
 * advance as Update is called, and the callbacks fill local variables that the tests check. The
 * tests cover registration with and without a server, refused and accepted posts, the replacement
 * of unknown ids, and the delivery of a notification in front and behind. Waits are bounded at
 * five seconds so that a lost answer fails a test instead of hanging it.
 */
#include "platform/push/push_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app_facts.h"
#include "engine/core/log.h"
#include "platform/push/desktop_notifier.h"
#include "support/server_process.h"
#include "support/temp_folder.h"
#include "support/test_name.h"
#include "wire/universal_date_time.h"

namespace {

using namespace std::chrono_literals;

// Pumps the client until it has no work left. Idle is tested before the first Update, so a client
// that is already idle is not updated at all. The assertion at the end returns from this helper
// alone: the calling test is marked as failed but carries on with its next line.
void RunUntilIdle(platform::PushClient& client) {
  const auto limit = std::chrono::steady_clock::now() + 5s;
  while (!client.Idle() && std::chrono::steady_clock::now() < limit) {
    client.Update(std::chrono::steady_clock::now());
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(client.Idle());
}

class PushClientTest : public ::testing::Test {
 protected:
  // The real server, its files in the test's own folder.
  test_support::ServerProcess StartServer() const {
    return test_support::ServerProcess({"--data-dir", (folder / "data").string()}, folder / "server.log");
  }

  // Holds the server's data and log as well as the device file. Declared in the fixture, it
  // outlives the server and client objects that the test bodies create.
  test_support::TempFolder folder{"push-client"};
  engine::Runtime runtime;
};

TEST_F(PushClientTest, AServerThatIsGoneLeavesTheDeviceWithoutIdsAndSaysSo) {
  std::string url;
  {
    const test_support::ServerProcess gone = StartServer();
    url = gone.Url("/");
  }
  engine::LogCapture log;
  // The one-second time-out leaves the attempt room to fail within the five seconds that
  // RunUntilIdle allows.
  platform::PushClient client(runtime, {.serverUrl = url, .timeout = 1s});
  client.StartInit("push-client-test").EndInit();
  RunUntilIdle(client);
  // Filled in beforehand so that empty ids below prove the callback ran and reported none; default
  // ids would look the same if it had never been called.
  platform::PushIds ids{"not", "told"};
  client.IdsAvailable([&](const platform::PushIds& told) { ids = told; });
  EXPECT_FALSE(ids.userId);
  EXPECT_FALSE(ids.pushToken);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("push: this device is not registered for notifications"), std::string::npos);
}

TEST_F(PushClientTest, IdsAskedForBeforeTheRegistrationEndsArriveWithIt) {
  const test_support::ServerProcess server = StartServer();
  platform::PushClient client(runtime, {.serverUrl = server.Url("/")});
  client.StartInit("push-client-test").EndInit();
  platform::PushIds ids;
  int calls = 0;
  client.IdsAvailable([&](const platform::PushIds& told) {
    ids = told;
    ++calls;
  });
  // No Update has run yet, so the request has to be held until the registration is done, and then
  // answered exactly once.
  EXPECT_EQ(calls, 0);
  RunUntilIdle(client);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ids.userId.value_or("").size(), 32u);
  EXPECT_EQ(ids.pushToken.value_or("").size(), 32u);
}

TEST_F(PushClientTest, APostTheServiceRefusesReachesTheFailureCallbackWithItsAnswer) {
  const test_support::ServerProcess server = StartServer();
  // Ids given here stand for a device registered earlier, though this fresh server has never
  // issued them. The map below names a player but holds no token, so the refusal concerns the
  // token the client adds from these ids.
  platform::PushClient client(runtime, {.serverUrl = server.Url("/"), .device = platform::PushIds{"nobody", "none"}});
  client.StartInit("push-client-test").EndInit();
  platform::PushClient::Map map = platform::PushClient::Map::object();
  map["contents"] = {{"en", "hello"}};
  map["include_player_ids"] = platform::PushClient::Map::array({"nobody"});
  map["send_after"] = "Friday, 25 December 2026 02:30:30";
  std::string failure;
  bool succeeded = false;
  client.PostNotification(
      map, [&](const nlohmann::json&) { succeeded = true; },
      [&](const nlohmann::json& answer) { failure = answer.value("error", ""); });
  RunUntilIdle(client);
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(failure, "the push token is not that player id's");
}

TEST_F(PushClientTest, IdsTheServiceDoesNotKnowGiveWayToANewRegistration) {
  const test_support::ServerProcess server = StartServer();
  engine::LogCapture log;
  platform::PushClient client(runtime, {.serverUrl = server.Url("/"),
                                        .pollInterval = 10ms,
                                        .device = platform::PushIds{"forgotten", "forgotten-token"},
                                        .deviceFile = folder / "device.json"});
  client.StartInit("push-client-test").EndInit();
  platform::PushIds ids;
  const auto limit = std::chrono::steady_clock::now() + 5s;
  // Missing ids count as the old ones here, so the loop goes on both before the first answer and
  // while the client has none to tell. It ends when a different user id arrives or the time is up.
  while (ids.userId.value_or("forgotten") == "forgotten" && std::chrono::steady_clock::now() < limit) {
    client.Update(std::chrono::steady_clock::now());
    client.IdsAvailable([&](const platform::PushIds& told) { ids = told; });
    std::this_thread::sleep_for(5ms);
  }
  // Has to be fatal, because the user id is dereferenced below.
  ASSERT_EQ(ids.userId.value_or("").size(), 32u);
  // The new ids are the service's: a post with them is taken.
  platform::PushClient::Map map = platform::PushClient::Map::object();
  map["contents"] = {{"en", "hello"}};
  map["include_player_ids"] = platform::PushClient::Map::array({*ids.userId});
  map["send_after"] = "Friday, 25 December 2026 02:30:30";
  bool posted = false;
  client.PostNotification(
      map, [&](const nlohmann::json&) { posted = true; }, {});
  RunUntilIdle(client);
  EXPECT_TRUE(posted);
  // The test did not create this file, so its presence shows that the client stored its device
  // there.
  EXPECT_TRUE(std::filesystem::exists(folder / "device.json"));
}

// A notification delivered while the game runs, in front or behind other windows, under each
// in-focus option: handed straight to the opened-notification handler, or shown on the desktop
// (here its log line, as the test has no desktop), whose opening alone would call the handler.
struct DeliveryCase {
  const char* name;
  bool paused;
  platform::InFocusDisplay display;
  bool handled;  // else shown
};

// The handler is expected in a single combination: in front with the option None. Behind other
// windows the same option must still show the notification, since the player is not looking at the
// game.
const DeliveryCase kDeliveries[] = {
    {"in front taking it itself", false, platform::InFocusDisplay::None, true},
    {"in front showing it", false, platform::InFocusDisplay::Notification, false},
    {"behind showing it whatever the option", true, platform::InFocusDisplay::None, false},
    {"behind showing it", true, platform::InFocusDisplay::Notification, false},
};

// Adds app facts to the runtime, through which a test reports the game as paused or not, and keeps
// the desktop of the host machine out of reach.
class PushDeliveryTest : public PushClientTest, public ::testing::WithParamInterface<DeliveryCase> {
 protected:
  static constexpr int64_t kChristmas = 1'798'165'800;  // Friday, 25 December 2026 02:30:00 UTC

  PushDeliveryTest() {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");  // a desktop of the machine running the tests stays out of it
    runtime.SetService<engine::AppFacts>(&facts);
  }
  // The facts member is destroyed before the runtime in the base class, so the runtime must let go
  // of its pointer first.
  ~PushDeliveryTest() override { runtime.SetService<engine::AppFacts>(nullptr); }

  engine::AppFacts facts{folder / "app", [](std::string_view) { return std::nullopt; }};
};

TEST_P(PushDeliveryTest, FollowsTheInFocusOption) {
  // Started directly and not through StartServer, as this server needs a clock that the test can
  // set.
  const test_support::ServerProcess server({"--test-clock", "--data-dir", (folder / "data").string()},
                                           folder / "server.log");
  // The post below uses this same second as its send time, so the notification is due at once and
  // the test need not wait for the date.
  server.SetClockUnixSeconds(kChristmas);
  engine::LogCapture log;
  std::vector<std::string> opened;
  platform::PushClient client(runtime, {.serverUrl = server.Url("/"), .pollInterval = 10ms});
  client.StartInit("push-client-test")
      .HandleNotificationOpened([&](const platform::OpenedNotification& notification) {
        opened.push_back(notification.text);
      })
      .EndInit();
  client.SetInFocusDisplaying(GetParam().display);
  facts.NotifyPause(GetParam().paused);
  RunUntilIdle(client);
  std::string playerId;
  client.IdsAvailable([&](const platform::PushIds& ids) { playerId = ids.userId.value_or(""); });
  // The ids are expected straight from the call above, as the registration has ended by now.
  // Without a player id the post would have no addressee.
  ASSERT_FALSE(playerId.empty());
  platform::PushClient::Map map = platform::PushClient::Map::object();
  map["contents"] = {{"en", "come back"}};
  map["include_player_ids"] = platform::PushClient::Map::array({playerId});
  map["send_after"] = wire::FormatUniversalFull(kChristmas, wire::DateCulture::English);
  bool posted = false;
  client.PostNotification(
      map, [&](const nlohmann::json&) { posted = true; }, {});
  RunUntilIdle(client);
  ASSERT_TRUE(posted);

  // Searched for inside the log lines, so other lines and text around it do no harm.
  const std::string shownLine = std::string(platform::DesktopNotifier::kLogPrefix) + "come back";
  const auto shown = [&] {
    for (const std::string& line : log.Lines()) {
      if (line.find(shownLine) != std::string::npos) return true;
    }
    return false;
  };
  const auto limit = std::chrono::steady_clock::now() + 5s;
  // Being idle says nothing about a delivery, so this loop keeps calling Update, which polls every
  // 10 ms, until the notification turns up in either place.
  while (opened.empty() && !shown() && std::chrono::steady_clock::now() < limit) {
    client.Update(std::chrono::steady_clock::now());
    std::this_thread::sleep_for(5ms);
  }
  // Both outcomes are checked in each case, so a notification that was handled and also shown by
  // then fails, as does one that did neither.
  EXPECT_EQ(opened, GetParam().handled ? std::vector<std::string>{"come back"} : std::vector<std::string>{});
  EXPECT_EQ(shown(), !GetParam().handled);
}

INSTANTIATE_TEST_SUITE_P(Cases, PushDeliveryTest, ::testing::ValuesIn(kDeliveries), test_support::CaseName());

}  // namespace
