// The push service against the real server: a posted notification is stored and handed out once
// at its time on the server's clock, faulty maps and oversized bodies are refused, a device's posts
// are limited, and what was answered survives a SIGKILL.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/server_process.h"
#include "support/temp_folder.h"
#include "support/test_name.h"
#include "wire/universal_date_time.h"

namespace push_test {
namespace {

using nlohmann::json;

constexpr int64_t kChristmas = 1'798'165'800;  // Friday, 25 December 2026 02:30:00 UTC

struct Answer {
  int status = 0;
  json body;
};

Answer PostTo(const test_support::ServerProcess& server, const std::string& path, const std::string& body) {
  httplib::Client client("127.0.0.1", server.Port());
  const httplib::Result result = client.Post(path, body, "application/json");
  if (!result) return {};
  return {result->status, json::parse(result->body, nullptr, false)};
}

struct Device {
  std::string playerId;
  std::string pushToken;
};

class PushApiTest : public ::testing::Test {
 protected:
  PushApiTest() : _folder("push") { Start(); }

  void Start() {
    _server.emplace(std::vector<std::string>{"--test-clock", "--data-dir", (_folder / "data").string()},
                    _folder / "server.log");
    _server->SetClockUnixSeconds(kChristmas);
  }

  Device Register() {
    const Answer answer = PostTo(*_server, "/v1/push/devices", json({{"app_id", "plunkfield"}}).dump());
    EXPECT_EQ(answer.status, 201);
    return {answer.body.value("player_id", ""), answer.body.value("push_token", "")};
  }

  static json Map(const std::string& playerId, const std::string& text, int64_t sendAt,
                  wire::DateCulture culture = wire::DateCulture::English) {
    json map = json::object();
    map["contents"] = {{"en", text}};
    map["include_player_ids"] = json::array({playerId});
    map["send_after"] = wire::FormatUniversalFull(sendAt, culture);
    return map;
  }

  std::vector<std::string> DeliveredTexts(const Device& device) {
    const Answer answer = PostTo(*_server, "/v1/push/deliveries",
                                 json({{"player_id", device.playerId}, {"push_token", device.pushToken}}).dump());
    EXPECT_EQ(answer.status, 200);
    std::vector<std::string> texts;
    for (const json& notification : answer.body.value("notifications", json::array())) {
      texts.push_back(notification.value("text", ""));
    }
    return texts;
  }

  test_support::TempFolder _folder;
  std::optional<test_support::ServerProcess> _server;
};

TEST_F(PushApiTest, ANotificationArrivesOnceAtItsTimeAndNotBefore) {
  const Device device = Register();
  ASSERT_EQ(
      PostTo(*_server, "/v1/push/notifications", Map(device.playerId, "come back", kChristmas + 30).dump()).status,
      200);
  _server->SetClockUnixSeconds(kChristmas + 29);
  EXPECT_TRUE(DeliveredTexts(device).empty());
  _server->SetClockUnixSeconds(kChristmas + 31);
  EXPECT_EQ(DeliveredTexts(device), std::vector<std::string>{"come back"});
  EXPECT_TRUE(DeliveredTexts(device).empty());
}

TEST_F(PushApiTest, AnIndonesianTimeIsReadAsTheSameMoment) {
  const Device device = Register();
  const json map = Map(device.playerId, "ayo main", kChristmas + 30, wire::DateCulture::Indonesian);
  ASSERT_EQ(PostTo(*_server, "/v1/push/notifications", map.dump()).status, 200);
  _server->SetClockUnixSeconds(kChristmas + 29);
  EXPECT_TRUE(DeliveredTexts(device).empty());
  _server->SetClockUnixSeconds(kChristmas + 30);
  EXPECT_EQ(DeliveredTexts(device), std::vector<std::string>{"ayo main"});
}

TEST_F(PushApiTest, AnotherDevicesTokenGetsNothing) {
  const Device device = Register();
  const Device other = Register();
  ASSERT_EQ(PostTo(*_server, "/v1/push/notifications", Map(device.playerId, "mine", kChristmas).dump()).status, 200);
  EXPECT_TRUE(DeliveredTexts({device.playerId, other.pushToken}).empty());
  EXPECT_EQ(DeliveredTexts(device), std::vector<std::string>{"mine"});
}

TEST_F(PushApiTest, StoredNotificationsAndDevicesSurviveAKill) {
  const Device device = Register();
  ASSERT_EQ(PostTo(*_server, "/v1/push/notifications", Map(device.playerId, "kept", kChristmas + 30).dump()).status,
            200);
  _server->Stop(SIGKILL);
  _server.reset();
  Start();
  _server->SetClockUnixSeconds(kChristmas + 30);
  EXPECT_EQ(DeliveredTexts(device), std::vector<std::string>{"kept"});
}

TEST_F(PushApiTest, ADevicesPostsAreLimitedAndAnotherDeviceIsNot) {
  const Device busy = Register();
  const Device calm = Register();
  int refused = 0;
  for (int post = 0; post < 20; ++post) {
    const Answer answer = PostTo(*_server, "/v1/push/notifications", Map(busy.playerId, "again", kChristmas).dump());
    if (answer.status == 429) ++refused;
  }
  EXPECT_GT(refused, 0);
  EXPECT_LE(refused, 10);
  EXPECT_EQ(PostTo(*_server, "/v1/push/notifications", Map(calm.playerId, "once", kChristmas).dump()).status, 200);
}

TEST_F(PushApiTest, AnOversizedBodyIsRefused) {
  const Device device = Register();
  const Answer answer =
      PostTo(*_server, "/v1/push/notifications", Map(device.playerId, std::string(64 * 1024, 'x'), kChristmas).dump());
  EXPECT_EQ(answer.status, 413);
  EXPECT_TRUE(DeliveredTexts(device).empty());
}

struct RefusedMapCase {
  const char* name;
  // Turns a good map for a known device into the faulty one.
  void (*spoil)(json& map);
};

const RefusedMapCase kRefusedMaps[] = {
    {"no contents", [](json& map) { map.erase("contents"); }},
    {"no player ids", [](json& map) { map.erase("include_player_ids"); }},
    {"no send after", [](json& map) { map.erase("send_after"); }},
    {"a fourth key", [](json& map) { map["priority"] = 10; }},
    {"contents without en",
     [](json& map) {
       map["contents"] = {{"id", "halo"}};
     }},
    {"contents with a second language", [](json& map) { map["contents"]["id"] = "halo"; }},
    {"empty text", [](json& map) { map["contents"]["en"] = ""; }},
    {"text not a string", [](json& map) { map["contents"]["en"] = 7; }},
    {"oversized text", [](json& map) { map["contents"]["en"] = std::string(600, 'x'); }},
    {"unknown player id", [](json& map) { map["include_player_ids"] = json::array({"nobody"}); }},
    {"two player ids", [](json& map) { map["include_player_ids"].push_back("nobody"); }},
    {"no player id in the list", [](json& map) { map["include_player_ids"] = json::array(); }},
    {"player ids not a list", [](json& map) { map["include_player_ids"] = "nobody"; }},
    {"iso send after", [](json& map) { map["send_after"] = "2026-12-25T02:30:30Z"; }},
    {"weekday not the dates", [](json& map) { map["send_after"] = "Monday, 25 December 2026 02:30:30"; }},
    {"send after a number", [](json& map) { map["send_after"] = kChristmas; }},
};

class PushRefusedMapTest : public PushApiTest, public ::testing::WithParamInterface<RefusedMapCase> {};

TEST_P(PushRefusedMapTest, IsAnswered400AndNothingIsStored) {
  const Device device = Register();
  json map = Map(device.playerId, "spoilt", kChristmas);
  GetParam().spoil(map);
  const Answer answer = PostTo(*_server, "/v1/push/notifications", map.dump());
  EXPECT_EQ(answer.status, 400);
  EXPECT_FALSE(answer.body.value("error", "").empty());
  EXPECT_TRUE(DeliveredTexts(device).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PushRefusedMapTest, ::testing::ValuesIn(kRefusedMaps), test_support::CaseName());

TEST_F(PushApiTest, BodiesThatAreNotMapsAreRefused) {
  for (const std::string& body : {std::string("not json"), std::string("[1,2]"), std::string("{}")}) {
    EXPECT_EQ(PostTo(*_server, "/v1/push/notifications", body).status, 400) << body;
    EXPECT_EQ(PostTo(*_server, "/v1/push/devices", body).status, 400) << body;
    EXPECT_EQ(PostTo(*_server, "/v1/push/deliveries", body).status, 400) << body;
  }
}

}  // namespace
}  // namespace push_test
