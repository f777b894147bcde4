#include "platform/http/account_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "support/loopback_socket.h"
#include "support/server_process.h"
#include "support/temp_folder.h"
#include "platform/http/http_error.h"
#include "support/test_name.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using test_support::ServerProcess;

constexpr const char* kName = "stats";
constexpr const char* kPassword = "0123456789abcdef-text-0123456789abcdef";

// Steps an operation the way a task does, with a pause where the task would wait for a frame.
std::string Drive(AccountOperation operation) {
  while (operation.MoveNext()) std::this_thread::sleep_for(1ms);
  return operation.Result();
}

struct OperationCase {
  std::string name;
  bool registered;  // kName exists with kPassword and the data text "the data"
  std::function<AccountOperation(AccountClient&)> operation;
  std::string result;
};

class AccountClientTest : public ::testing::TestWithParam<OperationCase> {
 protected:
  void SetUp() override {
    if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
    server.emplace(std::vector<std::string>{"--data-dir", (folder / "data").string()}, folder / "server.log");
    client.emplace(server->Url(), 5s);
  }

  test_support::TempFolder folder{"account-client", test_support::TempFolder::Keep::IfTheTestFailed};
  std::optional<ServerProcess> server;
  std::optional<AccountClient> client;
};

TEST_P(AccountClientTest, GivesTheResultTextTheGameTellsApart) {
  if (GetParam().registered) {
    ASSERT_EQ(Drive(client->Register(kName, kPassword, "the data")), "Success");
  }
  EXPECT_EQ(Drive(GetParam().operation(*client)), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AccountClientTest,
    ::testing::Values(
        OperationCase{"log in", true, [](AccountClient& c) { return c.LogIn(kName, kPassword); }, "Success"},
        OperationCase{"log in to no account", false, [](AccountClient& c) { return c.LogIn(kName, kPassword); },
                      "UserError"},
        OperationCase{"log in with a wrong password", true, [](AccountClient& c) { return c.LogIn(kName, "wrong"); },
                      "PassError"},
        OperationCase{"register", false, [](AccountClient& c) { return c.Register(kName, kPassword, ""); },
                      "Success"},
        OperationCase{"register a taken name", true,
                      [](AccountClient& c) { return c.Register(kName, "another", ""); }, "UserError"},
        OperationCase{"read", true, [](AccountClient& c) { return c.ReadData(kName, kPassword); }, "the data"},
        OperationCase{"read with a wrong password", true, [](AccountClient& c) { return c.ReadData(kName, "x"); },
                      "Error"},
        OperationCase{"read no account", false, [](AccountClient& c) { return c.ReadData(kName, kPassword); },
                      "Error"},
        OperationCase{"write", true, [](AccountClient& c) { return c.WriteData(kName, kPassword, "{}"); },
                      "Success"},
        OperationCase{"write to no account", false,
                      [](AccountClient& c) { return c.WriteData(kName, kPassword, "{}"); }, "HTTP 404"},
        OperationCase{"write over a kilobyte", true,
                      [](AccountClient& c) { return c.WriteData(kName, kPassword, std::string(1025, 'x')); },
                      "HTTP 413"},
        OperationCase{"a name over 64 bytes", false,
                      [](AccountClient& c) { return c.LogIn(std::string(65, 'n'), kPassword); }, "HTTP 400"}),
    test_support::CaseName());

TEST(AccountClientStateTest, AWrittenTextIsReadBackAsItIs) {
  if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
  const test_support::TempFolder folder("account-client");
  const ServerProcess server({"--data-dir", (folder / "data").string()}, folder / "server.log");
  AccountClient client(server.Url(), 5s);
  ASSERT_EQ(Drive(client.Register(kName, kPassword, "")), "Success");
  EXPECT_EQ(Drive(client.ReadData(kName, kPassword)), "");
  const std::string text = "{\"roomCount\":1,\"playerCount\":2} \"quoted\" \\ ünïcode";
  ASSERT_EQ(Drive(client.WriteData(kName, kPassword, text)), "Success");
  EXPECT_EQ(Drive(client.ReadData(kName, kPassword)), text);
}

struct NoAnswerCase {
  std::string name;
  bool listening;
  std::function<AccountOperation(AccountClient&)> operation;
  std::string result;
};

class AccountClientNoAnswerTest : public ::testing::TestWithParam<NoAnswerCase> {};

TEST_P(AccountClientNoAnswerTest, NamesWhyOrFailsTheRead) {
  const test_support::LoopbackSocket silent(true);
  const std::string url = GetParam().listening ? silent.Url()
                                               : "http://127.0.0.1:" +
                                                     std::to_string(test_support::LoopbackSocket::ClosedPort());
  AccountClient client(url, 300ms);
  EXPECT_EQ(Drive(GetParam().operation(client)), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AccountClientNoAnswerTest,
    ::testing::Values(
        NoAnswerCase{"log in refused", false, [](AccountClient& c) { return c.LogIn(kName, kPassword); },
                     "Unreachable"},
        NoAnswerCase{"write refused", false, [](AccountClient& c) { return c.WriteData(kName, kPassword, "{}"); },
                     "Unreachable"},
        NoAnswerCase{"register unanswered", true, [](AccountClient& c) { return c.Register(kName, kPassword, ""); },
                     "Timed out"},
        NoAnswerCase{"read refused", false, [](AccountClient& c) { return c.ReadData(kName, kPassword); }, "Error"},
        NoAnswerCase{"read unanswered", true, [](AccountClient& c) { return c.ReadData(kName, kPassword); },
                     "Error"}),
    test_support::CaseName());

TEST(AccountClientConfigTest, RefusesWhatCannotBeReached) {
  EXPECT_THROW(AccountClient("https://127.0.0.1/", 1s), HttpError);
  EXPECT_THROW(AccountClient("http://127.0.0.1/", 0ms), std::invalid_argument);
}

}  // namespace
}  // namespace platform
