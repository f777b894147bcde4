#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "game/online/network_script.h"
#include "game/store/security.h"
#include "platform/http/http_client.h"
#include "platform/net/net_fixture.h"
#include "platform/net/network_view.h"
#include "support/account_server.h"
#include "support/loopback_socket.h"
#include "support/test_name.h"
#include "wire/utf.h"

namespace {

using namespace std::chrono_literals;
using game::AccountSettings;
using game::LoginAcc;
using game::NetworkScript;
using test_support::AccountBackEnd;
using test_support::AccountServer;

constexpr const char* kName = "SharedStatsForTests";
constexpr const char* kPhrase = "the pass phrase of the tests";
constexpr const char* kReadFailed = "GetData Error: Unknown Error. Please try again later.";
constexpr const char* kKeptRecord = "GetData: the data text is no statistics record";
constexpr std::chrono::milliseconds kQuiet{300};  // how long a test listens for a line that must not come

std::string PasswordText(const std::string& phrase) {
  return wire::Utf16ToUtf8(game::Security::EncriptMD5(wire::Utf8ToUtf16(phrase)));
}

std::string SetDataLine(const LoginAcc& record) { return "SetData Success: " + record.GetJson(); }

std::vector<platform::RoomInfo> Rooms(int count) {
  std::vector<platform::RoomInfo> rooms;
  for (int i = 0; i < count; ++i) {
    platform::RoomInfo room;
    room.name = "Room " + std::to_string(i);
    room.maxPlayers = 2;
    room.playerCount = 1;
    rooms.push_back(room);
  }
  return rooms;
}

// NetworkScripts on a runtime whose frames take no game time unless a test skips it, so the read
// loop's 5 s pass only when the test says so.
class AccountFixture : public NetFixture {
 protected:
  ~AccountFixture() override { NetworkScript::ConfigureAccounts(AccountSettings{}); }

  void Configure(const std::string& url, const std::string& phrase = kPhrase, std::chrono::milliseconds timeout = 5s) {
    AccountSettings settings;
    settings.serverUrl = url;
    settings.timeout = timeout;
    settings.username = kName;
    settings.password = phrase;
    NetworkScript::ConfigureAccounts(settings);
  }

  NetworkScript& MakeScript() {
    engine::GameObject& object = scene.CreateObject("Network " + std::to_string(++_scripts));
    object.AddComponent<platform::NetworkView>(100 + _scripts);
    NetworkScript& script = object.AddComponent<NetworkScript>(NetworkScript::SceneData{"Ball", {&object, &object}, {}});
    script.success_LoginAndGetData_LoginUser.Add([this](const LoginAcc& record) { raised.push_back(record); });
    return script;
  }

  void Frame() {
    runtime.RunFrame(0);
    std::this_thread::sleep_for(1ms);
  }

  // Runs frames until `done`; false when it has not come after many seconds.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      Frame();
    }
    return true;
  }
  bool PumpUntilLine(const std::string& line, size_t count = 1) {
    return PumpUntil([&] { return log.Count(line) >= count; });
  }
  bool PumpUntilLineStarting(const std::string& start, size_t count = 1) {
    return PumpUntil([&] { return LinesStarting(start) >= count; });
  }
  void PumpQuietly() {
    const auto end = std::chrono::steady_clock::now() + kQuiet;
    while (std::chrono::steady_clock::now() < end) Frame();
  }
  size_t LinesStarting(const std::string& start) const {
    size_t count = 0;
    for (const std::string& line : log.Lines()) count += line.starts_with(start) ? 1 : 0;
    return count;
  }

  engine::LogCapture log;
  std::vector<LoginAcc> raised;

 private:
  int _scripts = 0;
};

class NetworkScriptAccountTest : public AccountFixture, public ::testing::WithParamInterface<AccountBackEnd> {
 protected:
  void SetUp() override {
    if (auto missing = test_support::AccountBackEndMissing(GetParam())) GTEST_SKIP() << *missing;
    server = std::make_unique<AccountServer>(GetParam());
    Configure(server->Url());
  }

  // Straight to the service, past the game's client.
  nlohmann::json Call(const std::string& route, nlohmann::json body) const {
    const platform::HttpResponse answer = platform::HttpClient().Send(
        platform::HttpRequest::PostJson(server->Url() + "v1/accounts/" + route, body.dump()), 5s);
    return {{"status", answer.status}, {"body", nlohmann::json::parse(answer.body, nullptr, false)}};
  }
  void RegisterAccount(const std::string& data) const {
    const nlohmann::json answer =
        Call("register", {{"name", kName}, {"password", PasswordText(kPhrase)}, {"data", data}});
    ASSERT_EQ(answer["status"], 201) << answer.dump();
  }
  std::string StoredData() const {
    const nlohmann::json answer = Call("data/read", {{"name", kName}, {"password", PasswordText(kPhrase)}});
    EXPECT_EQ(answer["status"], 200) << answer.dump();
    return answer["body"].value("data", "(none)");
  }

  std::unique_ptr<AccountServer> server;
};

TEST_P(NetworkScriptAccountTest, FirstUseRegistersLogsInAgainAndReadsEveryFiveSecondsOfGameTime) {
  NetworkScript& script = MakeScript();
  log.Clear();
  script.StartLogin();
  ASSERT_TRUE(PumpUntilLineStarting(kKeptRecord));
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"Username not found", std::string("Registeration complete, username: ") + kName,
                                      "Login Success"}));
  // The new account's empty data text is no record: kept as it was, no event.
  EXPECT_EQ(lines[3], std::string(kKeptRecord) + " (not JSON), kept {\"roomCount\":0,\"playerCount\":0}: \"\"");
  EXPECT_EQ(script.Data(), LoginAcc{});
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(StoredData(), "");

  // The loop waits game time, not frames or real time.
  PumpQuietly();
  runtime.Time().Skip(4.9);
  PumpQuietly();
  EXPECT_EQ(LinesStarting(kKeptRecord), 1u);
  runtime.Time().Skip(0.2);
  EXPECT_TRUE(PumpUntilLineStarting(kKeptRecord, 2));

  // Once the record is stored, the loop brings it in and raises the event with it.
  script.OnRoomListUpdate(Rooms(2));
  ASSERT_TRUE(PumpUntilLine(SetDataLine({2, 0})));
  script.Data() = {};
  runtime.Time().Skip(5.1);
  ASSERT_TRUE(PumpUntilLine("GetData Success. Data: {\"roomCount\":2,\"playerCount\":0}"));
  EXPECT_EQ(script.Data(), (LoginAcc{2, 0}));
  EXPECT_EQ(raised, (std::vector<LoginAcc>{{2, 0}}));
}

TEST_P(NetworkScriptAccountTest, WrongPassPhraseStopsAtTheLoginAndFailsEveryRead) {
  RegisterAccount(LoginAcc{1, 1}.GetJson());
  Configure(server->Url(), "another pass phrase");
  NetworkScript& script = MakeScript();
  log.Clear();
  script.StartLogin();
  ASSERT_TRUE(PumpUntilLine("Password incorrect"));
  PumpQuietly();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Password incorrect"}));

  script.Data() = {3, 4};
  script.GetData();
  ASSERT_TRUE(PumpUntilLine(kReadFailed));
  EXPECT_EQ(script.Data(), (LoginAcc{3, 4}));
  EXPECT_TRUE(raised.empty());
  runtime.Time().Skip(5.1);
  EXPECT_TRUE(PumpUntilLine(kReadFailed, 2));
  EXPECT_EQ(script.Data(), (LoginAcc{3, 4}));
  EXPECT_TRUE(raised.empty());
}

TEST_P(NetworkScriptAccountTest, RegisteringATakenNameLogsItAndStartsNothingFurther) {
  RegisterAccount("");
  NetworkScript& script = MakeScript();
  log.Clear();
  script.StartRegister();
  ASSERT_TRUE(PumpUntilLine(std::string("Username ") + kName + " Already Taken"));
  runtime.Time().Skip(10);
  PumpQuietly();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{std::string("Username ") + kName + " Already Taken"}));
}

TEST_P(NetworkScriptAccountTest, ThreeQuickChangesWriteInTurnAndOnlyTheLastLogs) {
  RegisterAccount("");
  NetworkScript& script = MakeScript();
  log.Clear();
  for (int rooms = 1; rooms <= 3; ++rooms) script.OnRoomListUpdate(Rooms(rooms));
  ASSERT_TRUE(PumpUntilLine(SetDataLine({3, 0})));
  PumpQuietly();
  EXPECT_EQ(LinesStarting("SetData"), 1u);
  EXPECT_EQ(StoredData(), LoginAcc({3, 0}).GetJson());
}

TEST_P(NetworkScriptAccountTest, TwoDevicesWritingInTurnLeaveTheLastWrite) {
  RegisterAccount("");
  NetworkScript& first = MakeScript();
  NetworkScript& second = MakeScript();
  first.OnRoomListUpdate(Rooms(1));
  ASSERT_TRUE(PumpUntilLine(SetDataLine({1, 0})));
  second.Data().playerCount = 5;
  second.OnRoomListUpdate(Rooms(4));
  ASSERT_TRUE(PumpUntilLine(SetDataLine({4, 5})));
  EXPECT_EQ(StoredData(), LoginAcc({4, 5}).GetJson());

  first.GetData();
  ASSERT_TRUE(PumpUntilLine("GetData Success. Data: " + LoginAcc{4, 5}.GetJson()));
  EXPECT_EQ(first.Data(), (LoginAcc{4, 5}));
}

TEST_P(NetworkScriptAccountTest, AnOfflineGameCountsNothingAndWritesNothing) {
  RegisterAccount(LoginAcc{7, 9}.GetJson());
  NetworkScript& script = MakeScript();
  script.DoConnect(true);
  ASSERT_TRUE(net.InRoom());
  script.DoDisconnect();
  PumpQuietly();
  EXPECT_EQ(LinesStarting("SetData"), 0u);
  EXPECT_EQ(script.Data(), LoginAcc{});
  EXPECT_EQ(StoredData(), LoginAcc({7, 9}).GetJson());
}

TEST_P(NetworkScriptAccountTest, AnOnlineConnectionCountsItsPlayerAndItsEndTakesItOff) {
  RegisterAccount("");
  NetworkScript& script = MakeScript();
  UseOnline();
  script.DoConnect(false);
  online->Push([](platform::BackendListener& listener) { listener.OnBackendConnected(); });
  ASSERT_TRUE(PumpUntilLine(SetDataLine({0, 1})));
  EXPECT_EQ(StoredData(), LoginAcc({0, 1}).GetJson());

  online->Push([](platform::BackendListener& listener) {
    listener.OnBackendDisconnected(platform::DisconnectCause::ConnectionLost);
  });
  ASSERT_TRUE(PumpUntilLine(SetDataLine({0, 0})));
  EXPECT_EQ(StoredData(), LoginAcc({0, 0}).GetJson());
  // A second end of the same connection takes nobody off.
  online->Push([](platform::BackendListener& listener) {
    listener.OnBackendDisconnected(platform::DisconnectCause::ConnectionLost);
  });
  PumpQuietly();
  EXPECT_EQ(script.Data(), LoginAcc{});
  EXPECT_EQ(LinesStarting("SetData"), 2u);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, NetworkScriptAccountTest, ::testing::ValuesIn(test_support::kAccountBackEnds),
                         [](const ::testing::TestParamInfo<AccountBackEnd>& info) {
                           return test_support::TestNameOf(test_support::AccountBackEndName(info.param));
                         });

// --- A service that cannot be reached -------------------------------------------------------------

struct UnreachableCase {
  std::string name;
  void (NetworkScript::*start)();
  std::string line;
};

class UnreachableServiceTest : public AccountFixture, public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(UnreachableServiceTest, LogsTheFailureLineAndNothingElse) {
  Configure("http://127.0.0.1:" + std::to_string(test_support::LoopbackSocket::ClosedPort()) + "/");
  NetworkScript& script = MakeScript();
  log.Clear();
  (script.*GetParam().start)();
  ASSERT_TRUE(PumpUntilLine(GetParam().line));
  PumpQuietly();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{GetParam().line}));
  EXPECT_EQ(script.Data(), LoginAcc{});
}

INSTANTIATE_TEST_SUITE_P(
    Operations, UnreachableServiceTest,
    ::testing::Values(UnreachableCase{"log in", &NetworkScript::StartLogin, "Login error unknown reason"},
                      UnreachableCase{"register", &NetworkScript::StartRegister, "Unknown error at registeration"},
                      UnreachableCase{"read", &NetworkScript::GetData, kReadFailed},
                      UnreachableCase{"write", &NetworkScript::SetData,
                                      "SetData Error: Unknown Error. Please try again later."}),
    test_support::CaseName());

}  // namespace

namespace {

class SilentServiceTest : public AccountFixture {
 protected:
  test_support::LoopbackSocket silent{true};
};

TEST_F(SilentServiceTest, AServerThatNeverAnswersHoldsUpNoFrame) {
  Configure(silent.Url(), kPhrase, 500ms);
  NetworkScript& script = MakeScript();
  log.Clear();
  script.StartLogin();
  Frame();
  Frame();
  EXPECT_TRUE(log.Lines().empty()) << "the login's wait was spent inside a frame";
  ASSERT_TRUE(PumpUntilLine("Login error unknown reason"));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Login error unknown reason"}));
}

TEST_F(SilentServiceTest, TheScriptGoesWithItsSceneWithoutWaitingForItsRequests) {
  constexpr std::chrono::milliseconds kLongTimeout = 60s;
  Configure(silent.Url(), kPhrase, kLongTimeout);
  NetworkScript& script = MakeScript();
  script.StartLogin();
  script.GetData();
  script.SetData();
  Frame();
  log.Clear();
  const auto started = std::chrono::steady_clock::now();
  runtime.Destroy(script.Object());
  Frame();
  Frame();
  EXPECT_LT(std::chrono::steady_clock::now() - started, kLongTimeout / 2);
  EXPECT_EQ(NetworkScript::Instance(), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
