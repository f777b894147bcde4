// The push service against the real server: a posted notification is stored and handed out once
// at its time on the server's clock, only a device's own push token posts to it or polls it,
// faulty maps and oversized bodies are refused, a device's posts are limited, and what was
// answered survives a SIGKILL.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Drives a server process over HTTP with its clock set by the test, so a due time is reached by
// moving the clock and not by waiting. The fixture gives each test a folder and a running server;
// a test registers devices, posts maps with a device's token as the bearer credential and polls to
// see what is handed out. Polling uses a notification up, so the order of polls within a test
// matters. The restart tests stop the server, reset its handle and call Start again on the same
// folder. Tables supply the credential, limit and faulty map cases.
constexpr int64_t kChristmas = 1'798'165'800;  // Friday, 25 December 2026 02:30:00 UTC

// A status of 0 means that no HTTP answer came at all, so a lost connection fails any comparison
// with a real status code.
struct Answer {
  int status = 0;
  json body;
};

// `authorization` is the whole header's value; none is sent when it is empty.
Answer PostTo(const test_support::ServerProcess& server, const std::string& path, const std::string& body,
              const std::string& authorization = "") {
  // A new client for each request, with the port read afresh, keeps this helper working after
  // Start has replaced the server.
  httplib::Client client("127.0.0.1", server.Port());
  httplib::Headers headers;
  if (!authorization.empty()) headers.emplace("Authorization", authorization);
  const httplib::Result result = client.Post(path, headers, body, "application/json");
  if (!result) return {};
  // With exceptions switched off, a body that is not JSON yields a discarded value here. Reading
  // it later with value() still throws, since that call needs an object, and so fails the test.
  return {result->status, json::parse(result->body, nullptr, false)};
}

// The player id names a device inside a request's body; the push token proves it in the header.
// The two travel separately, so tests can pair one device's id with another's token.
struct Device {
  std::string playerId;
  std::string pushToken;

  std::string Bearer() const { return "Bearer " + pushToken; }
};

class PushApiTest : public ::testing::Test {
 protected:
  PushApiTest() : _folder("push") { Start(); }

  // Runs at construction and again after a kill. The data folder stays the same, so a restarted
  // server finds the earlier rows, but the clock goes back to kChristmas and a test must move it
  // forward again.
  void Start() {
    _server.emplace(std::vector<std::string>{"--test-clock", "--data-dir", (_folder / "data").string()},
                    _folder / "server.log");
    _server->SetClockUnixSeconds(kChristmas);
  }

  // Checks with EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
  // function that returns one. A refused registration therefore goes on with empty strings if the
  // answer is an object without these fields.
  Device Register() {
    const Answer answer = PostTo(*_server, "/v1/push/devices", json({{"app_id", "plunkfield"}}).dump());
    EXPECT_EQ(answer.status, 201);
    return {answer.body.value("player_id", ""), answer.body.value("push_token", "")};
  }

  // Builds a map that the server accepts: three keys, one language and one player id. The faulty
  // cases start from it, so it has to stay valid or they would be refused for the wrong reason.
  static json Map(const std::string& playerId, const std::string& text, int64_t sendAt,
                  wire::DateCulture culture = wire::DateCulture::English) {
    json map = json::object();
    map["contents"] = {{"en", text}};
    map["include_player_ids"] = json::array({playerId});
    map["send_after"] = wire::FormatUniversalFull(sendAt, culture);
    return map;
  }

  // The sender supplies only the credential; the recipient is whatever player id the map holds, so
  // a test can post from one device to another.
  Answer PostMap(const Device& sender, const json& map) {
    return PostTo(*_server, "/v1/push/notifications", map.dump(), sender.Bearer());
  }

  Answer Poll(const Device& device) {
    return PostTo(*_server, "/v1/push/deliveries", json({{"player_id", device.playerId}}).dump(), device.Bearer());
  }

  // Takes delivery as well as looking: texts returned here are gone from the next call. The status
  // check matters for tests that expect nothing, since an error object without a notifications
  // list would also give an empty result.
  std::vector<std::string> DeliveredTexts(const Device& device) {
    const Answer answer = Poll(device);
    EXPECT_EQ(answer.status, 200);
    std::vector<std::string> texts;
    for (const json& notification : answer.body.value("notifications", json::array())) {
      texts.push_back(notification.value("text", ""));
    }
    return texts;
  }

  // Every byte of the server's data folder's files, the write-ahead logs with them.
  std::string StoredBytes() const {
    // The tests call this with the server stopped, so the files are not being written while they
    // are read. It looks at the folder's top level and does not descend into subfolders.
    std::string bytes;
    for (const auto& entry : std::filesystem::directory_iterator(_folder / "data")) {
      std::ifstream in(entry.path(), std::ios::binary);
      bytes += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return bytes;
  }

  // Declared before the server and so destroyed after it: the process handle goes first, then the
  // folder that the process writes to.
  test_support::TempFolder _folder;
  std::optional<test_support::ServerProcess> _server;
};

TEST_F(PushApiTest, ANotificationArrivesOnceAtItsTimeAndNotBefore) {
  const Device device = Register();
  ASSERT_EQ(
      PostMap(device, Map(device.playerId, "come back", kChristmas + 30)).status,
      200);
  // The notification is due at +30, so one second earlier the poll must come back empty and must
  // not use it up.
  _server->SetClockUnixSeconds(kChristmas + 29);
  EXPECT_TRUE(DeliveredTexts(device).empty());
  _server->SetClockUnixSeconds(kChristmas + 31);
  EXPECT_EQ(DeliveredTexts(device), std::vector<std::string>{"come back"});
  // The second poll at the same clock time shows that handing out a notification consumes it.
  EXPECT_TRUE(DeliveredTexts(device).empty());
}

TEST_F(PushApiTest, AnIndonesianTimeIsReadAsTheSameMoment) {
  const Device device = Register();
  const json map = Map(device.playerId, "ayo main", kChristmas + 30, wire::DateCulture::Indonesian);
  ASSERT_EQ(PostMap(device, map).status, 200);
  _server->SetClockUnixSeconds(kChristmas + 29);
  EXPECT_TRUE(DeliveredTexts(device).empty());
  // Exactly the due second, where the test above steps past it to +31: a notification is due once
  // the clock equals its time.
  _server->SetClockUnixSeconds(kChristmas + 30);
  EXPECT_EQ(DeliveredTexts(device), std::vector<std::string>{"ayo main"});
}

// Ways a stranger might try to post to a device or read its notifications with a credential that
// is not the device's own.
struct ForeignCredentialCase {
  const char* name;
  // The Authorization header's value, given the victim and another registered device.
  std::string (*authorization)(const Device& victim, const Device& other);
  int status;
};

// The expected status splits the cases: 401 where the header carries no bearer token at all, 403
// where it carries one that is not the victim's.
const ForeignCredentialCase kForeignCredentials[] = {
    {"no header", [](const Device&, const Device&) { return std::string(); }, 401},
    {"another scheme", [](const Device& victim, const Device&) { return "Basic " + victim.pushToken; }, 401},
    {"empty bearer", [](const Device&, const Device&) { return std::string("Bearer "); }, 401},
    {"another devices token", [](const Device&, const Device& other) { return other.Bearer(); }, 403},
    {"the player id as token", [](const Device& victim, const Device&) { return "Bearer " + victim.playerId; }, 403},
    {"a token one digit off",
     [](const Device& victim, const Device&) {
       std::string token = victim.pushToken;
       // Picks a replacement that differs whatever the last character was: a token ending in 0 now
       // ends in 1, and one ending in 7 now ends in 0. The length stays the same.
       token.back() = token.back() == '0' ? '1' : '0';
       return "Bearer " + token;
     },
     403},
    {"the token with a suffix", [](const Device& victim, const Device&) { return victim.Bearer() + "0"; }, 403},
};

class PushForeignCredentialTest : public PushApiTest, public ::testing::WithParamInterface<ForeignCredentialCase> {
 protected:
  // The base class has already started the server when these initializers run, so registering here
  // works.
  PushForeignCredentialTest() : victim(Register()), other(Register()) {}
  std::string Authorization() const { return GetParam().authorization(victim, other); }

  Device victim;
  Device other;
};

// The map is due at the current clock time, so if it had been stored the polls below would return
// it at once. Both devices are polled in case it was filed under the credential's owner.
TEST_P(PushForeignCredentialTest, CannotPostToTheDeviceAndStoresNothing) {
  const Answer answer =
      PostTo(*_server, "/v1/push/notifications", Map(victim.playerId, "spam", kChristmas).dump(), Authorization());
  EXPECT_EQ(answer.status, GetParam().status);
  EXPECT_FALSE(answer.body.value("error", "").empty());
  EXPECT_TRUE(DeliveredTexts(victim).empty());
  EXPECT_TRUE(DeliveredTexts(other).empty());
}

TEST_P(PushForeignCredentialTest, CannotReadTheDevicesNotifications) {
  ASSERT_EQ(PostMap(victim, Map(victim.playerId, "private", kChristmas)).status, 200);
  const Answer answer =
      PostTo(*_server, "/v1/push/deliveries", json({{"player_id", victim.playerId}}).dump(), Authorization());
  EXPECT_EQ(answer.status, GetParam().status);
  EXPECT_FALSE(answer.body.contains("notifications"));
  // Nothing was handed out: the honest device still gets its notification.
  EXPECT_EQ(DeliveredTexts(victim), std::vector<std::string>{"private"});
}

INSTANTIATE_TEST_SUITE_P(Cases, PushForeignCredentialTest, ::testing::ValuesIn(kForeignCredentials),
                         test_support::CaseName());

// Status and body must both match, since any difference would tell a sender which player ids
// exist.
TEST_F(PushApiTest, AnUnknownPlayerIdIsRefusedLikeAForeignOne) {
  const Device device = Register();
  const Answer unknown = PostMap(device, Map("nobody", "lost", kChristmas));
  const Answer foreign = PostMap(device, Map(Register().playerId, "lost", kChristmas));
  EXPECT_EQ(unknown.status, 403);
  EXPECT_EQ(unknown.status, foreign.status);
  EXPECT_EQ(unknown.body, foreign.body);
}

// Thirty rounds make 60 refused requests against the victim's id, far more than the 20 that bring
// a device to its limit in the tests below. They stay 403 and do not turn into 429, and the
// victim's own post and poll still succeed.
TEST_F(PushApiTest, AStrangerCannotUseUpADevicesAllowance) {
  const Device victim = Register();
  const Device stranger = Register();
  for (int post = 0; post < 30; ++post) {
    EXPECT_EQ(PostMap(stranger, Map(victim.playerId, "spam", kChristmas)).status, 403);
    EXPECT_EQ(PostTo(*_server, "/v1/push/deliveries", json({{"player_id", victim.playerId}}).dump(),
                     stranger.Bearer())
                  .status,
              403);
  }
  EXPECT_EQ(PostMap(victim, Map(victim.playerId, "still mine", kChristmas)).status, 200);
  EXPECT_EQ(DeliveredTexts(victim), std::vector<std::string>{"still mine"});
}

TEST_F(PushApiTest, ADeviceRegisteredBeforeTokensWereHashedStillPostsAndPolls) {
  // The server must be gone before the test opens its database file. No device has registered yet,
  // and the CREATE TABLE below has no IF NOT EXISTS, so a push_devices table already in the file
  // would fail the setup.
  _server->Stop(SIGKILL);
  _server.reset();
  // The table as an earlier server wrote it, the token kept as it is.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((_folder / "data" / "push.sqlite").c_str(), &db), SQLITE_OK);
  const int created = sqlite3_exec(db,
                                   "CREATE TABLE push_devices (player_id BLOB PRIMARY KEY, push_token BLOB NOT NULL);"
                                   "INSERT INTO push_devices VALUES (CAST('earlier-player' AS BLOB),"
                                   " CAST('earlier-token' AS BLOB));",
                                   nullptr, nullptr, nullptr);
  // Closed before the result is asserted, so a failing setup leaves no open handle behind.
  sqlite3_close(db);
  ASSERT_EQ(created, SQLITE_OK);
  const Device earlier{"earlier-player", "earlier-token"};
  // Opening the file hashes the token and leaves no trace of it.
  Start();
  // This run exists to convert the row; stopping it lets the files be searched for the old token
  // before a second run shows that the device still works.
  _server->Stop(SIGTERM);
  _server.reset();
  EXPECT_EQ(StoredBytes().find(earlier.pushToken), std::string::npos);
  Start();
  ASSERT_EQ(PostMap(earlier, Map(earlier.playerId, "still here", kChristmas)).status, 200);
  EXPECT_EQ(DeliveredTexts(earlier), std::vector<std::string>{"still here"});
  // The converted row must still tell tokens apart: the right player id with a wrong token is
  // refused.
  EXPECT_EQ(PostMap(Device{earlier.playerId, "another-token"}, Map(earlier.playerId, "x", kChristmas)).status, 403);
}

TEST_F(PushApiTest, TheStoreHoldsNoPushToken) {
  const Device device = Register();
  ASSERT_EQ(PostMap(device, Map(device.playerId, "hello", kChristmas + 30)).status, 200);
  _server->Stop(SIGKILL);
  _server.reset();
  const std::string bytes = StoredBytes();
  // The control for the next line. Without finding the player id, a search of an empty or wrong
  // folder would also report the token as absent.
  EXPECT_NE(bytes.find(device.playerId), std::string::npos) << "the store was not where the test looked";
  EXPECT_EQ(bytes.find(device.pushToken), std::string::npos);
}

TEST_F(PushApiTest, StoredNotificationsAndDevicesSurviveAKill) {
  const Device device = Register();
  ASSERT_EQ(PostMap(device, Map(device.playerId, "kept", kChristmas + 30)).status, 200);
  // SIGKILL gives the process no chance to write anything more, so whatever the 200 promised must
  // have been stored before it was sent.
  _server->Stop(SIGKILL);
  _server.reset();
  Start();
  // Needed because Start set the clock back to kChristmas, 30 seconds before this notification is
  // due.
  _server->SetClockUnixSeconds(kChristmas + 30);
  EXPECT_EQ(DeliveredTexts(device), std::vector<std::string>{"kept"});
}

// Each of a device's own requests that is limited, sent by a device to itself.
struct DeviceLimitCase {
  const char* name;
  bool polls;  // else posts
};

class PushDeviceLimitTest : public PushApiTest, public ::testing::WithParamInterface<DeviceLimitCase> {
 protected:
  Answer Send(const Device& device) {
    return GetParam().polls ? Poll(device) : PostMap(device, Map(device.playerId, "again", kChristmas));
  }
};

const DeviceLimitCase kDeviceLimits[] = {{"posts", false}, {"polls", true}};

// Of 20 quick requests, 1 to 10 must be answered 429. An allowance of 10 to 19 fits, so the test
// does not pin the exact limit and tolerates some refill while it runs. The calm device's success
// shows that the count is kept per device.
TEST_P(PushDeviceLimitTest, ABusyDeviceIsLimitedAndAnotherDeviceIsNot) {
  const Device busy = Register();
  const Device calm = Register();
  int refused = 0;
  for (int request = 0; request < 20; ++request) {
    const Answer answer = Send(busy);
    if (answer.status == 429) ++refused;
  }
  EXPECT_GT(refused, 0);
  EXPECT_LE(refused, 10);
  EXPECT_EQ(Send(calm).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Cases, PushDeviceLimitTest, ::testing::ValuesIn(kDeviceLimits), test_support::CaseName());

// The requests carry no credential and come from the same loopback address, so that address is
// what they have in common. The bounds are the same loose ones as for a device's posts and polls.
TEST_F(PushApiTest, RegistrationsFromOneAddressAreLimited) {
  int refused = 0;
  for (int registration = 0; registration < 20; ++registration) {
    const Answer answer = PostTo(*_server, "/v1/push/devices", json({{"app_id", "plunkfield"}}).dump());
    if (answer.status == 429) ++refused;
  }
  EXPECT_GT(refused, 0);
  EXPECT_LE(refused, 10);
}

TEST_F(PushApiTest, ANotificationHandedOutBeforeAKillIsNotHandedOutAgain) {
  const Device device = Register();
  ASSERT_EQ(PostMap(device, Map(device.playerId, "once", kChristmas)).status, 200);
  ASSERT_EQ(DeliveredTexts(device), std::vector<std::string>{"once"});
  // Killed right after the poll was answered: the hand-out itself must be on disk by then, or the
  // restarted server would deliver the text a second time.
  _server->Stop(SIGKILL);
  _server.reset();
  Start();
  EXPECT_TRUE(DeliveredTexts(device).empty());
}

TEST_F(PushApiTest, AnOversizedBodyIsRefused) {
  const Device device = Register();
  // The text alone is 65,536 bytes and the JSON around it makes the body larger still. The
  // expected answer is 413, whereas a 600-character text in an otherwise small body is among the
  // faulty maps answered with 400.
  const Answer answer = PostMap(device, Map(device.playerId, std::string(64 * 1024, 'x'), kChristmas));
  EXPECT_EQ(answer.status, 413);
  EXPECT_TRUE(DeliveredTexts(device).empty());
}

struct RefusedMapCase {
  const char* name;
  // Turns a good map for a known device into the faulty one.
  void (*spoil)(json& map);
};

// Each entry departs from a good map in one respect, so the refusal can be traced to it. The
// weekday case names Monday for 25 December 2026, a Friday; the number case holds the right moment
// in the wrong type.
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
    {"two player ids", [](json& map) { map["include_player_ids"].push_back("nobody"); }},
    {"no player id in the list", [](json& map) { map["include_player_ids"] = json::array(); }},
    {"player ids not a list", [](json& map) { map["include_player_ids"] = "nobody"; }},
    {"iso send after", [](json& map) { map["send_after"] = "2026-12-25T02:30:30Z"; }},
    {"weekday not the dates", [](json& map) { map["send_after"] = "Monday, 25 December 2026 02:30:30"; }},
    {"send after a number", [](json& map) { map["send_after"] = kChristmas; }},
};

class PushRefusedMapTest : public PushApiTest, public ::testing::WithParamInterface<RefusedMapCase> {};

// The map is due at once, so the empty poll at the end shows that it was not stored, not merely
// that it was still waiting.
TEST_P(PushRefusedMapTest, IsAnswered400AndNothingIsStored) {
  const Device device = Register();
  json map = Map(device.playerId, "spoilt", kChristmas);
  GetParam().spoil(map);
  const Answer answer = PostMap(device, map);
  EXPECT_EQ(answer.status, 400);
  EXPECT_FALSE(answer.body.value("error", "").empty());
  EXPECT_TRUE(DeliveredTexts(device).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PushRefusedMapTest, ::testing::ValuesIn(kRefusedMaps), test_support::CaseName());

// Three depths of failure: text that is not JSON, JSON that is not an object, and an object
// without the needed keys. The token is valid where one is sent, so the 400 comes from the body.
TEST_F(PushApiTest, BodiesThatAreNotMapsAreRefused) {
  const Device device = Register();
  for (const std::string& body : {std::string("not json"), std::string("[1,2]"), std::string("{}")}) {
    EXPECT_EQ(PostTo(*_server, "/v1/push/notifications", body, device.Bearer()).status, 400) << body;
    EXPECT_EQ(PostTo(*_server, "/v1/push/devices", body).status, 400) << body;
    EXPECT_EQ(PostTo(*_server, "/v1/push/deliveries", body, device.Bearer()).status, 400) << body;
  }
}

}  // namespace
}  // namespace push_test
