#include "platform/push/push_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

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
  platform::PushClient client(runtime, {.serverUrl = url, .timeout = 1s});
  client.StartInit("push-client-test").EndInit();
  RunUntilIdle(client);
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
  EXPECT_EQ(calls, 0);
  RunUntilIdle(client);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ids.userId.value_or("").size(), 32u);
  EXPECT_EQ(ids.pushToken.value_or("").size(), 32u);
}

TEST_F(PushClientTest, APostTheServiceRefusesReachesTheFailureCallbackWithItsAnswer) {
  const test_support::ServerProcess server = StartServer();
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

}  // namespace
