// The account API of the real plunkfield-server, once on SQLite and once on PostgreSQL.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "server/http/raw_http_client.h"
#include "support/account_server.h"
#include "support/test_name.h"

namespace account_test {
namespace {

using test_support::AccountBackEnd;
using test_support::kAccountBackEnds;
using test_support::AccountBackEndName;
using test_support::AccountBackEndMissing;
using test_support::AccountAnswer;
using test_support::AccountServer;
using test_support::PostTo;

using nlohmann::json;

// Passwords as the game sends them: the 38-character text its key-hashing routine makes.
const std::string kAnnPassword = "92oz7rkct6bt0sco8mj82a302546479pUft9k8";
// Besides being the password of "bob", this serves as a well-formed but wrong password for "ann".
const std::string kBobPassword = "0ca383u9e6y7s8k556f741v894895751Tak4j6";
// The data is JSON text carried as a string, and the tests expect it back character for character.
const std::string kAnnData = R"({"roomCount":3,"playerCount":7})";
// So that only the limits a test is about can refuse anything.
const std::vector<std::string> kNoAddressLimit = {"--accounts-requests-per-second", "1000000"};

// The body for login and read, which need no data field.
json Credentials(const std::string& name, const std::string& password) {
  return {{"name", name}, {"password", password}};
}

// The body for register and write. `data` stays a string inside the JSON, so "{}" is sent as two
// characters of text and not as an object.
json WithData(const std::string& name, const std::string& password, const std::string& data) {
  return {{"name", name}, {"password", password}, {"data", data}};
}

const json kSuccess = {{"result", "Success"}};

// Runs its tests once for each back end, with a server started for the test at hand. The tests
// register "ann" anew and expect 201, so they rely on a server that begins without accounts.
class AccountApiTest : public ::testing::TestWithParam<AccountBackEnd> {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and GoogleTest then leaves out the test body, so no test
    // reaches into the empty `server`.
    if (const auto missing = AccountBackEndMissing(GetParam())) GTEST_SKIP() << *missing;
    server.emplace(GetParam(), kNoAddressLimit);
  }

  // Optional because the server may only be started after the check that its back end is there.
  std::optional<AccountServer> server;
};

// The order matters: the same login is answered 404 before the registration and 200 after it, so
// the 404 is due to the missing account and not to the credentials. An empty data text is a valid
// value and differs from a missing field, which is refused.
TEST_P(AccountApiTest, FirstUseRegistersWithTheEmptyDataTextThenLogsInAndReads) {
  EXPECT_EQ(server->Post("/v1/accounts/login", Credentials("ann", kAnnPassword)).status, 404);
  const AccountAnswer registered = server->Post("/v1/accounts/register", WithData("ann", kAnnPassword, ""));
  EXPECT_EQ(registered.status, 201);
  EXPECT_EQ(registered.body, kSuccess);
  const AccountAnswer login = server->Post("/v1/accounts/login", Credentials("ann", kAnnPassword));
  EXPECT_EQ(login.status, 200);
  EXPECT_EQ(login.body, kSuccess);
  // Repeated reads must give the same answer, so a read may neither use up nor change the data.
  for (int read = 0; read < 3; ++read) {
    const AccountAnswer answer = server->Post("/v1/accounts/data/read", Credentials("ann", kAnnPassword));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, json({{"data", ""}}));
  }
}

TEST_P(AccountApiTest, TakenNameKeepsTheFirstAccountsPasswordAndData) {
  ASSERT_EQ(server->Post("/v1/accounts/register", WithData("ann", kAnnPassword, kAnnData)).status, 201);
  const AccountAnswer taken = server->Post("/v1/accounts/register", WithData("ann", kBobPassword, "{}"));
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.body, json({{"error", "name taken"}}));
  // The password of the refused registration must not work, and the read below with the first
  // password must still find the first data. Together they show that neither half of the account
  // was overwritten.
  EXPECT_EQ(server->Post("/v1/accounts/login", Credentials("ann", kBobPassword)).status, 401);
  EXPECT_EQ(server->Post("/v1/accounts/data/read", Credentials("ann", kAnnPassword)).body, json({{"data", kAnnData}}));
}

// The writes follow one another, as each is answered before the next is sent, so the expected
// winner is simply the fourth, with a roomCount of 4.
TEST_P(AccountApiTest, TwoClientsWritingInTurnLeaveTheLastWrite) {
  ASSERT_EQ(server->Post("/v1/accounts/register", WithData("shared", kAnnPassword, "")).status, 201);
  for (const char* data : {R"({"roomCount":1})", R"({"roomCount":2})", R"({"roomCount":3})", R"({"roomCount":4})"}) {
    // Each write from a connection of its own, as two devices would send them.
    ASSERT_EQ(server->Post("/v1/accounts/data/write", WithData("shared", kAnnPassword, data)).status, 200) << data;
  }
  EXPECT_EQ(server->Post("/v1/accounts/data/read", Credentials("shared", kAnnPassword)).body,
            json({{"data", R"({"roomCount":4})"}}));
}

TEST_P(AccountApiTest, WrittenDataOutlivesARestart) {
  ASSERT_EQ(server->Post("/v1/accounts/register", WithData("ann", kAnnPassword, "")).status, 201);
  ASSERT_EQ(server->Post("/v1/accounts/data/write", WithData("ann", kAnnPassword, kAnnData)).status, 200);
  // The same AccountServer object is stopped and started again, so the data can only come from
  // what the back end stored.
  server->Stop();
  server->Start();
  EXPECT_EQ(server->Post("/v1/accounts/data/read", Credentials("ann", kAnnPassword)).body, json({{"data", kAnnData}}));
}

TEST_P(AccountApiTest, WrongPasswordFloodIsRefusedWhileOtherAccountsKeepWorking) {
  ASSERT_EQ(server->Post("/v1/accounts/register", WithData("ann", kAnnPassword, "")).status, 201);
  ASSERT_EQ(server->Post("/v1/accounts/register", WithData("bob", kBobPassword, "")).status, 201);
  int wrong = 0;
  AccountAnswer answer;
  // Counts the 401 answers until another status comes. If the sixth guess were the first to get
  // 429, `wrong` would be 5 and `answer` would hold that 429. Thirty tries bound the loop in case
  // the lock never comes, and the check for 429 then fails.
  for (int attempt = 0; attempt < 30; ++attempt) {
    answer = server->Post("/v1/accounts/login", Credentials("ann", "guess" + std::to_string(attempt)));
    if (answer.status != 401) break;
    ++wrong;
  }
  EXPECT_GE(wrong, 3) << "a few mistyped passwords must be answered as such";
  EXPECT_EQ(answer.status, 429);
  EXPECT_EQ(answer.body, json({{"error", "too many requests"}}));
  // A missing header is read as "0", so the check fails with a message instead of std::stoi
  // throwing on an empty text.
  EXPECT_GE(std::stoi(answer.retryAfter.empty() ? "0" : answer.retryAfter), 1);
  // Not even the right password gets in while the account is locked, or the flood could tell it.
  EXPECT_EQ(server->Post("/v1/accounts/data/read", Credentials("ann", kAnnPassword)).status, 429);
  EXPECT_EQ(server->Post("/v1/accounts/login", Credentials("bob", kBobPassword)).status, 200);
  EXPECT_EQ(server->Post("/v1/accounts/data/write", WithData("bob", kBobPassword, "{}")).status, 200);
  // Stopped before the log is read, so that the counts of the running interval are written out.
  server->Stop();
  // Counted, and logged once for the interval, not once per request.
  const std::string log = server->LogText();
  // The number in the log must equal the 401 answers counted above, so the test does not depend on
  // where exactly the lock sets in.
  EXPECT_NE(log.find("refused " + std::to_string(wrong) + " requests from 127.0.0.1 (401 wrong password)"),
            std::string::npos) << log;
  // The two are the login that ended the loop and the read with the right password. The requests
  // of "bob" are not among them.
  EXPECT_NE(log.find("refused 2 requests from 127.0.0.1 (429 failed password checks on the account)"),
            std::string::npos) << log;
}

// Sends the passwords along several paths, namely success, a wrong password, a write and a body
// that cannot be parsed, since each could log its input in its own way.
TEST_P(AccountApiTest, NoPasswordOrHashReachesTheLog) {
  ASSERT_EQ(server->Post("/v1/accounts/register", WithData("ann", kAnnPassword, kAnnData)).status, 201);
  ASSERT_EQ(server->Post("/v1/accounts/login", Credentials("ann", kAnnPassword)).status, 200);
  ASSERT_EQ(server->Post("/v1/accounts/login", Credentials("ann", kBobPassword)).status, 401);
  ASSERT_EQ(server->Post("/v1/accounts/data/write", WithData("ann", kAnnPassword, kAnnData)).status, 200);
  // The text breaks off right after the password, without the closing quote and brace. A parse
  // error that quoted its input would carry the password into the log.
  ASSERT_EQ(server->PostText("/v1/accounts/login", "{\"name\":\"ann\",\"password\":\"" + kAnnPassword).status, 400);
  server->Stop();
  const std::string log = server->LogText();
  // Without this check the search below would also pass on an empty log or one that does not
  // record requests.
  EXPECT_NE(log.find("/v1/accounts/login"), std::string::npos) << "the debug log shows each request:\n" << log;
  // Encoded Argon2 hashes begin with "$argon2", so this one prefix finds a hash whatever its salt
  // and parameters.
  for (const std::string& secret : {kAnnPassword, kBobPassword, std::string("$argon2")}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
  }
}

// The generator puts the name of the back end into the test name in place of a running number.
INSTANTIATE_TEST_SUITE_P(BackEnds, AccountApiTest, ::testing::ValuesIn(kAccountBackEnds),
                         [](const auto& info) { return std::string(AccountBackEndName(info.param)); });

// One request against a server holding the account "ann" (password kAnnPassword, data kAnnData).
struct RequestCase {
  // Free text with spaces; TestNameOf turns it into part of a test name, so two cases should not
  // share one.
  const char* name;
  const char* path;
  // Kept as text and not as json, so that a case can also send a body that is empty, cut off or
  // not UTF-8.
  std::string body;
  int status;
  json answer;  // null: only the status is checked
};

// These lengths sit on the limits or one past them: 64 and 65 bytes for the name, 129 against a
// limit of 128 for the password, and 1024 and 1025 for the data. A limit that is off by one fails
// at least one case.
const std::string kLongName(65, 'n');
const std::string kLongestName(64, 'n');
const std::string kLongPassword(129, 'p');
const std::string kLongData(1025, 'd');
const std::string kLongestData(1024, 'd');

const json kNoSuchAccount = {{"error", "no such account"}};
const json kWrongPassword = {{"error", "wrong password"}};

// Each case meets a fresh server, so several can register "bob" without getting in each other's
// way. Data or a body that is too large is answered 413, while a name or password that is too long
// counts as malformed and gets 400. The data of 1025 bytes still fits into a body of 4 KB, so its
// 413 comes from the limit on the data and not from the one on the body.
std::vector<RequestCase> RequestCases() {
  return {
      {"login", "/v1/accounts/login", Credentials("ann", kAnnPassword).dump(), 200, kSuccess},
      {"login wrong password", "/v1/accounts/login", Credentials("ann", kBobPassword).dump(), 401, kWrongPassword},
      {"login unknown account", "/v1/accounts/login", Credentials("zed", kAnnPassword).dump(), 404, kNoSuchAccount},
      {"login name differs in case", "/v1/accounts/login", Credentials("Ann", kAnnPassword).dump(), 404,
       kNoSuchAccount},
      {"register", "/v1/accounts/register", WithData("bob", kBobPassword, "{}").dump(), 201, kSuccess},
      {"register longest name and data", "/v1/accounts/register",
       WithData(kLongestName, kBobPassword, kLongestData).dump(), 201, kSuccess},
      {"register taken name", "/v1/accounts/register", WithData("ann", kBobPassword, "").dump(), 409,
       {{"error", "name taken"}}},
      {"register data over 1 KB", "/v1/accounts/register", WithData("bob", kBobPassword, kLongData).dump(), 413,
       nullptr},
      {"read", "/v1/accounts/data/read", Credentials("ann", kAnnPassword).dump(), 200, {{"data", kAnnData}}},
      {"read wrong password", "/v1/accounts/data/read", Credentials("ann", kBobPassword).dump(), 401, kWrongPassword},
      {"read unknown account", "/v1/accounts/data/read", Credentials("zed", kAnnPassword).dump(), 404,
       kNoSuchAccount},
      {"write", "/v1/accounts/data/write", WithData("ann", kAnnPassword, "{}").dump(), 200, kSuccess},
      {"write longest data", "/v1/accounts/data/write", WithData("ann", kAnnPassword, kLongestData).dump(), 200,
       kSuccess},
      {"write data over 1 KB", "/v1/accounts/data/write", WithData("ann", kAnnPassword, kLongData).dump(), 413,
       nullptr},
      {"write wrong password", "/v1/accounts/data/write", WithData("ann", kBobPassword, "{}").dump(), 401,
       kWrongPassword},
      {"write unknown account", "/v1/accounts/data/write", WithData("zed", kAnnPassword, "{}").dump(), 404,
       kNoSuchAccount},
      {"unknown fields ignored", "/v1/accounts/login",
       json({{"name", "ann"}, {"password", kAnnPassword}, {"device", {1, 2}}, {"data", 5}}).dump(), 200, kSuccess},
      {"body over 4 KB", "/v1/accounts/login",
       json({{"name", "ann"}, {"password", kAnnPassword}, {"pad", std::string(5000, 'x')}}).dump(), 413, nullptr},
      {"malformed JSON", "/v1/accounts/login", R"({"name":"ann","password":)", 400, nullptr},
      {"empty body", "/v1/accounts/data/read", "", 400, nullptr},
      {"array body", "/v1/accounts/login", R"(["ann","x"])", 400, nullptr},
      {"name a number", "/v1/accounts/login", json({{"name", 7}, {"password", kAnnPassword}}).dump(), 400, nullptr},
      {"password missing", "/v1/accounts/data/read", json({{"name", "ann"}}).dump(), 400, nullptr},
      {"data missing", "/v1/accounts/data/write", Credentials("ann", kAnnPassword).dump(), 400, nullptr},
      {"data an object", "/v1/accounts/data/write",
       json({{"name", "ann"}, {"password", kAnnPassword}, {"data", {{"roomCount", 1}}}}).dump(), 400, nullptr},
      {"empty name", "/v1/accounts/register", WithData("", kBobPassword, "").dump(), 400, nullptr},
      {"name over 64 bytes", "/v1/accounts/register", WithData(kLongName, kBobPassword, "").dump(), 400, nullptr},
      {"name not UTF-8", "/v1/accounts/login", "{\"name\":\"an\xff\",\"password\":\"" + kAnnPassword + "\"}", 400,
       nullptr},
      {"empty password", "/v1/accounts/login", Credentials("ann", "").dump(), 400, nullptr},
      {"password over 128 bytes", "/v1/accounts/register", WithData("bob", kLongPassword, "").dump(), 400, nullptr},
  };
}

// Pairs a back end with one request. SetUp leaves a server that holds "ann" with known data,
// against which both the answer and the absence of side effects are judged.
class AccountRequestStatusTest : public ::testing::TestWithParam<std::tuple<AccountBackEnd, RequestCase>> {
 protected:
  void SetUp() override {
    if (const auto missing = AccountBackEndMissing(std::get<0>(GetParam()))) GTEST_SKIP() << *missing;
    server.emplace(std::get<0>(GetParam()), kNoAddressLimit);
    // A fatal failure in SetUp keeps the test body from running, so a request is never judged
    // against a server without the account.
    ASSERT_EQ(server->Post("/v1/accounts/register", WithData("ann", kAnnPassword, kAnnData)).status, 201);
  }

  std::optional<AccountServer> server;
};

// Sends the body unchanged and compares the status, then the JSON if the case names one. A refusal
// must also carry an error text and leave the account of "ann" as it was.
TEST_P(AccountRequestStatusTest, IsAnsweredWithItsStatusAndBody) {
  const RequestCase& request = std::get<1>(GetParam());
  const AccountAnswer answer = server->PostText(request.path, request.body);
  EXPECT_EQ(answer.status, request.status);
  if (!request.answer.is_null()) {
    EXPECT_EQ(answer.body, request.answer);
  }
  if (answer.status >= 400) {
    // Asserted first, since looking up a key needs an object.
    ASSERT_TRUE(answer.body.is_object());
    EXPECT_TRUE(answer.body["error"].is_string()) << answer.body.dump();
    // A refusal changes nothing.
    EXPECT_EQ(server->Post("/v1/accounts/data/read", Credentials("ann", kAnnPassword)).body,
              json({{"data", kAnnData}}));
  }
}

// Combine builds every pairing of back end and request, so a new entry in RequestCases() is tested
// on each back end without further code.
INSTANTIATE_TEST_SUITE_P(Requests, AccountRequestStatusTest,
                         ::testing::Combine(::testing::ValuesIn(kAccountBackEnds), ::testing::ValuesIn(RequestCases())),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, which is
                           // why the name of the case goes through TestNameOf.
                           return std::string(AccountBackEndName(std::get<0>(info.param))) + "_" +
                                  test_support::TestNameOf(std::get<1>(info.param).name);
                         });

TEST(AccountAddressLimitTest, RefusesAnAddressBeyondItsRateWithRetryAfterAndLogsItOnce) {
  if (const auto missing = AccountBackEndMissing(AccountBackEnd::Sqlite)) GTEST_SKIP() << *missing;
  // One request a second in bursts of three.
  AccountServer server(AccountBackEnd::Sqlite, {"--accounts-requests-per-second", "1"});
  // Collects all the statuses, so that a failure shows the whole sequence and not just the first
  // answer that differs.
  std::vector<int> statuses;
  AccountAnswer last;
  for (int request = 0; request < 8; ++request) {
    last = server.Post("/v1/accounts/login", Credentials("zed", kAnnPassword));
    statuses.push_back(last.status);
  }
  // The first three requests use up the burst and get as far as the account lookup, which answers
  // 404 for the unknown name. The other five are refused earlier. This assumes that all eight are
  // sent before the rate allows another one, which takes a second.
  EXPECT_EQ(statuses, std::vector<int>({404, 404, 404, 429, 429, 429, 429, 429}));
  EXPECT_EQ(last.body, json({{"error", "too many requests"}}));
  // At one request a second, the next one is allowed after a second.
  EXPECT_EQ(last.retryAfter, "1");
  server.Stop();
  const std::string log = server.LogText();
  // Eight requests less the three let through leave five, and they must appear as one sum.
  EXPECT_NE(log.find("refused 5 requests from 127.0.0.1 (429 address rate) in the last 10 s"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("refused 1 request"), std::string::npos) << "one line for the interval, not one a request\n"
                                                              << log;
}

// Uses a raw client because these requests break the rules of HTTP or leave out what the server
// demands, which an ordinary client would not do. They must be counted although they never become
// a parsed account request.
TEST(AccountRefusalLogTest, CountsTheRequestsTheFrontRefusesBeforeTheService) {
  if (const auto missing = AccountBackEndMissing(AccountBackEnd::Sqlite)) GTEST_SKIP() << *missing;
  AccountServer server(AccountBackEnd::Sqlite, kNoAddressLimit);
  // The first announces a million bytes but sends none, so the 413 must come from the header
  // alone, without waiting for the body. The second has no valid request line. The third announces
  // a chunked body and so gives no length.
  const std::pair<std::string, int> refused[] = {
      {"POST /v1/accounts/login HTTP/1.1\r\nHost: t\r\nContent-Length: 1000000\r\n\r\n", 413},
      {"GARBAGE\r\n\r\n", 400},
      {"POST /v1/accounts/login HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
  };
  for (const auto& [request, status] : refused) {
    // A connection for each request, so that an answer cannot be taken for that of an earlier one
    // and a connection closed after a refusal does not matter.
    server::RawHttpClient client(server.Port());
    ASSERT_TRUE(client.Send(request));
    const std::optional<server::RawResponse> response = client.Receive(std::chrono::seconds(5));
    ASSERT_TRUE(response.has_value()) << "no answer to a request refused with " << status;
    EXPECT_EQ(response->status, status);
  }
  server.Stop();
  const std::string log = server.LogText();
  EXPECT_NE(log.find("refused 1 request from 127.0.0.1 (413 too large) in the last 10 s"), std::string::npos) << log;
  // The log groups by kind and not by exact status: the 400 and the 411 are counted together as
  // bad requests, which makes two, and the 413 stands alone.
  EXPECT_NE(log.find("refused 2 requests from 127.0.0.1 (400 bad request) in the last 10 s"), std::string::npos)
      << log;
  // The total since the start is a line of its own, apart from the lines for the interval, and
  // must show the same counts.
  EXPECT_NE(log.find("account requests refused since the start: 400 bad request: 2, 413 too large: 1"),
            std::string::npos)
      << log;
}

TEST(AccountDataFolderTest, WithoutADataDirTheAccountsGoUnderTheXdgDataFolder) {
  if (const auto missing = AccountBackEndMissing(AccountBackEnd::Sqlite)) GTEST_SKIP() << *missing;
  // Declared before the server, so it is destroyed after it and the folder is still there while
  // the server runs.
  test_support::TempFolder folder("xdg");
  // Set before the server process is started, because a child takes its environment from the
  // parent at that moment. It is removed right after, so that servers started by later tests do
  // not inherit it.
  setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
  test_support::ServerProcess server(std::vector<std::string>{});
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(PostTo(server.Port(), "/v1/accounts/register", WithData("ann", kAnnPassword, "").dump()).status, 201);
  // The registration above must have succeeded through this very database, so the file has to
  // exist by now.
  EXPECT_TRUE(std::filesystem::exists(folder / "plunkfield-server" / "accounts.sqlite"));
}

}  // namespace
}  // namespace account_test
