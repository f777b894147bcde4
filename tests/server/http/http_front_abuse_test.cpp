// The real plunkfield-server against clients that mean it harm: slow, idle, oversized, malformed.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/http/open_file_limit.h"
#include "server/http/raw_http_client.h"
#include "support/server_process.h"
#include "support/test_name.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using test_support::ServerProcess;

// Generous: it tells an answer from starvation, not a fast answer from a slow one (bench/ does).
constexpr auto kAnswerLimit = 1s;
// Handed to the server at the start and used again to judge when slow connections are closed, so
// both sides work with the same number.
constexpr auto kRequestTimeout = 2s;
// 36 bytes with the blank line that ends the request, so copies can be put one behind the other to
// make a pipeline.
const std::string kHealthRequest = "GET /health HTTP/1.1\r\nHost: test\r\n\r\n";
// What the server may hold at its peak after every attempt here, against hundreds of MB when
// bodies or headers are read whole. AddressSanitizer keeps up to 256 MB of freed memory out of
// reuse, which a run of many requests fills.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMaxPeakResidentKb = 512 * 1024;
#else
// In kB, like the numbers in /proc: 64 * 1024 kB are 64 MB.
constexpr size_t kMaxPeakResidentKb = 64 * 1024;
#endif

// "VmHWM" (the peak) or "VmRSS" (now) of a process, in kB.
size_t ResidentKb(pid_t pid, const std::string& field) {
  // Reads the process's status file under /proc, so this works on Linux. The result is 0 if the
  // file cannot be opened or has no such field.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The colon makes the whole field name match. stoul skips the blanks after it and stops at the
    // " kB" behind the number.
    if (line.starts_with(field + ":")) return std::stoul(line.substr(field.size() + 1));
  }
  return 0;
}

class HttpFrontAbuseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the bodies can use server without
    // checking that it was started.
    if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
    // The option takes seconds as text: 2 s goes through a double and becomes "2.000000".
    server.emplace(std::vector<std::string>{"--test-clock", "--http-request-timeout",
                                            std::to_string(std::chrono::duration<double>(kRequestTimeout).count())});
  }

  // One /health on a fresh connection; the status, or 0 when none came within kAnswerLimit.
  int HealthStatus() const {
    // A new connection each time, so the server must still accept clients and not just serve those
    // it already has.
    RawHttpClient client(server->Port());
    if (!client.Send(kHealthRequest)) return 0;
    const std::optional<RawResponse> response = client.Receive(kAnswerLimit);
    return response ? response->status : 0;
  }

  // Optional because it can be started only after the check in SetUp; each test gets its own
  // process, and with it its own memory peak.
  std::optional<ServerProcess> server;
};

struct SlowCase {
  const char* name;
  const char* start;  // sent at once; then one more byte every 2 s
};

class HttpFrontSlowClientTest : public HttpFrontAbuseTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(HttpFrontSlowClientTest, ByteEveryTwoSecondsDoesNotStopHealthAndEndsAtTheRequestDeadline) {
  constexpr int kSlowClients = 16;
  using Clock = std::chrono::steady_clock;
  std::vector<std::unique_ptr<RawHttpClient>> slow;
  for (int i = 0; i < kSlowClients; ++i) {
    slow.push_back(std::make_unique<RawHttpClient>(server->Port()));
    ASSERT_TRUE(slow.back()->Send(GetParam().start));
  }
  const Clock::time_point start = Clock::now();
  // Empty while a client is still connected, then the time from start at which its closing was
  // first noticed.
  std::vector<std::optional<Clock::duration>> closedAfter(kSlowClients);
  // Skips clients already known to be closed, so the first time noted is kept and no wait is spent
  // on them.
  const auto checkClosed = [&](int i, std::chrono::milliseconds wait) {
    if (!closedAfter[i] && slow[i]->ClosedWithin(wait)) closedAfter[i] = Clock::now() - start;
  };
  // A byte every 2 s keeps every per-read timeout happy; only a deadline for the whole request
  // ends these connections.
  while (Clock::now() - start < kRequestTimeout + 3s &&
         !std::ranges::all_of(closedAfter, [](const auto& closed) { return closed.has_value(); })) {
    // Asked once per round with the slow clients still attached; 16 of them would be enough to
    // block a server that gives each connection a thread from a small pool.
    EXPECT_EQ(HealthStatus(), 200) << "while the slow clients trickle";
    for (int i = 0; i < kSlowClients; ++i) {
      // A send that fails is another way to learn that the server has closed the connection.
      if (!closedAfter[i] && !slow[i]->Send("x")) closedAfter[i] = Clock::now() - start;
    }
    // 2000 ms / 16 = 125 ms for each client, so a round with all of them open lasts about 2 s.
    // This wait is what sets the pace of one byte every 2 s; there is no other sleep in the loop.
    for (int i = 0; i < kSlowClients; ++i) checkClosed(i, 2000ms / kSlowClients);
  }
  for (int i = 0; i < kSlowClients; ++i) {
    ASSERT_TRUE(closedAfter[i]) << "slow client " << i << " still connected";
    // start is taken after the last client has sent its first bytes, so the server's deadlines
    // began slightly earlier. The 200 ms allow for that: closing after 1.8 s still passes.
    EXPECT_GE(*closedAfter[i], kRequestTimeout - 200ms) << "slow client " << i << " closed before its deadline";
  }
}

// The first never ends its header, the second promises 900 bytes of body and sends one, so the
// deadline is tried in both phases of reading a request.
INSTANTIATE_TEST_SUITE_P(Clients, HttpFrontSlowClientTest,
                         ::testing::Values(SlowCase{"HeaderBytes", "GET /health HTTP/1.1\r\nX-Slow: "},
                                           SlowCase{"BodyBytes", "POST /test/clock HTTP/1.1\r\nContent-Length: 900\r\n\r\n{"}),
                         test_support::CaseName());

TEST_F(HttpFrontAbuseTest, HealthAnswersWithAHundredSlowAndTwoThousandIdleSocketsOpen) {
  // The test itself holds 2100 sockets, more than the common soft limit of 1024 open files would
  // let it.
  RaiseOpenFileLimit();
  std::vector<std::unique_ptr<RawHttpClient>> held;
  for (int i = 0; i < 100; ++i) {
    held.push_back(std::make_unique<RawHttpClient>(server->Port()));
    // One byte of the ten announced, which leaves the server waiting for the rest of the body.
    ASSERT_TRUE(held.back()->Send("POST /test/clock HTTP/1.1\r\nContent-Length: 10\r\n\r\n{"));
  }
  // These send nothing at all, so the server holds them without having seen a request.
  for (int i = 0; i < 2000; ++i) held.push_back(std::make_unique<RawHttpClient>(server->Port()));
  for (int request = 0; request < 20; ++request) {
    EXPECT_EQ(HealthStatus(), 200) << "request " << request;
  }
  // The crowd was really let in and kept, not turned away to make room: the last socket opened
  // is served, and none of the others has been closed.
  ASSERT_TRUE(held.back()->Send(kHealthRequest));
  const std::optional<RawResponse> last = held.back()->Receive(kAnswerLimit);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->status, 200);
  // Waiting 0 ms just asks for the present state; any real wait would add up over 2100 sockets.
  const auto open = std::ranges::count_if(held, [](const auto& client) { return !client->ClosedWithin(0ms); });
  EXPECT_EQ(open, static_cast<std::ptrdiff_t>(held.size()));
}

struct OversizedCase {
  const char* name;
  std::string head;                 // sent first
  // A plain function pointer, which the lambdas in the table convert to because they capture
  // nothing. It builds one piece at a time, so the test never holds the whole 400 MB either.
  std::string (*more)(size_t step);  // then this, step after step, until the answer comes
  size_t steps;
  int status;
};

class HttpFrontOversizedTest : public HttpFrontAbuseTest, public ::testing::WithParamInterface<OversizedCase> {};

TEST_P(HttpFrontOversizedTest, IsRefusedWithoutHoldingItInMemory) {
  const OversizedCase& attempt = GetParam();
  RawHttpClient client(server->Port());
  ASSERT_TRUE(client.Send(attempt.head));
  std::optional<RawResponse> response;
  // Stops as soon as an answer is there, as a client that reads while it sends would. steps is the
  // upper limit for a server that goes on swallowing the data.
  for (size_t step = 0; step < attempt.steps && !response; ++step) {
    if (!client.Send(attempt.more(step))) break;  // the server has stopped reading and closed
    // Picks up an answer that has already come, without slowing the sending down.
    response = client.Receive(0ms);
  }
  // The answer may still be on its way when the sending ends, or be waiting unread after a send
  // that failed.
  if (!response) response = client.Receive(kAnswerLimit);
  ASSERT_TRUE(response) << "no answer";
  EXPECT_EQ(response->status, attempt.status);
  // The rest of the oversized request was not read, so the next bytes on this connection would not
  // be the start of a new request; it cannot be kept.
  EXPECT_EQ(response->Header("connection"), "close");
  EXPECT_TRUE(nlohmann::json::parse(response->body).at("error").is_string()) << response->body;
  // VmHWM is the peak, so memory that was filled and already freed again still counts.
  EXPECT_LT(ResidentKb(server->Pid(), "VmHWM"), kMaxPeakResidentKb);
  EXPECT_EQ(HealthStatus(), 200);
}

// Also the size of each chunk below: 1024 * 1024 is 100000 in hexadecimal, the form in which a
// chunk states its length.
constexpr size_t kMegabyte = 1024 * 1024;

// 400 steps of 1 MB are the 419430400 bytes that the first case announces. The status tells which
// limit was hit: 413 for the declared length, 411 for a body without one, 431 for the headers and
// 414 for the request line.
INSTANTIATE_TEST_SUITE_P(
    Attempts, HttpFrontOversizedTest,
    ::testing::Values(
        OversizedCase{"ContentLengthOf400Mb", "POST /test/clock HTTP/1.1\r\nContent-Length: 419430400\r\n\r\n",
                      [](size_t) { return std::string(kMegabyte, 'x'); }, 400, 413},
        OversizedCase{"ChunkedBodyOf400Mb", "POST /test/clock HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
                      [](size_t) { return "100000\r\n" + std::string(kMegabyte, 'x') + "\r\n"; }, 400, 411},
        OversizedCase{"AMillionHeaders", "GET /health HTTP/1.1\r\n",
                      [](size_t step) {
                        // The step is part of each name, so no two headers are alike: 100 steps of
                        // 10,000 make a million different ones.
                        std::string headers;
                        for (int i = 0; i < 10'000; ++i) headers += "X-" + std::to_string(step) + "-" + std::to_string(i) + ": v\r\n";
                        return headers;
                      },
                      100, 431},
        OversizedCase{"OneEndlessHeader", "GET /health HTTP/1.1\r\nX-Long: ",
                      [](size_t) { return std::string(kMegabyte, 'y'); }, 400, 431},
        OversizedCase{"EndlessRequestLine", "GET /", [](size_t) { return std::string(kMegabyte, 'z'); }, 400, 414}),
    test_support::CaseName());

struct BadBytesCase {
  const char* name;
  std::string body;
};

class HttpFrontBadBytesTest : public HttpFrontAbuseTest, public ::testing::WithParamInterface<BadBytesCase> {};

TEST_P(HttpFrontBadBytesTest, ClockBodyIsRefusedWithAnErrorThatIsUtf8AndTheServerLives) {
  const std::string& body = GetParam().body;
  RawHttpClient client(server->Port());
  // The length is counted in bytes from the body itself, so the request is complete and the
  // refusal is about its content.
  ASSERT_TRUE(client.Send("POST /test/clock HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                          body));
  const std::optional<RawResponse> response = client.Receive(kAnswerLimit);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 400);
  // parse() throws on invalid UTF-8, so this also shows no raw byte was quoted back.
  EXPECT_TRUE(nlohmann::json::parse(response->body).at("error").is_string());
  // Looks for the raw byte directly as well, whatever the JSON parser makes of the answer.
  EXPECT_EQ(response->body.find('\xff'), std::string::npos);
  EXPECT_EQ(HealthStatus(), 200);
}

// The bad byte stands alone, where a value belongs, inside a key and inside a string. In the last
// case E2 82 opens a three-byte character whose third byte is missing.
INSTANTIATE_TEST_SUITE_P(Bodies, HttpFrontBadBytesTest,
                         ::testing::Values(BadBytesCase{"LoneFfByte", "\xff"},
                                           BadBytesCase{"FfInPlaceOfANumber", "{\"offset_seconds\": \xff}"},
                                           BadBytesCase{"FfInsideAKey", "{\"offset\xff\": 1}"},
                                           BadBytesCase{"CutMultiByteSequence", "{\"a\": \"\xe2\x82\"}"}),
                         test_support::CaseName());

struct TargetCase {
  const char* name;
  const char* target;
  int status;
};

class HttpFrontTargetTest : public HttpFrontAbuseTest, public ::testing::WithParamInterface<TargetCase> {};

// The target goes out exactly as written in the table, through the raw client, with nothing
// escaped or tidied up on the way.
TEST_P(HttpFrontTargetTest, OddTargetIsAnsweredWithoutQuotingIt) {
  RawHttpClient client(server->Port());
  ASSERT_TRUE(client.Send(std::string("GET ") + GetParam().target + " HTTP/1.1\r\nHost: test\r\n\r\n"));
  const std::optional<RawResponse> response = client.Receive(kAnswerLimit);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, GetParam().status);
  // The one case answered with 200 has no error to look at.
  if (GetParam().status >= 400) {
    EXPECT_TRUE(nlohmann::json::parse(response->body).at("error").is_string());
    EXPECT_EQ(response->body.find(GetParam().target), std::string::npos) << response->body;
  }
}

// %74 is the letter t, so "/heal%74h" reaches /health. %FF and %00 are complete escapes that lead
// to no known path, hence 404, and the NUL must not cut "/health%00" short to a valid one. "%F"
// lacks a digit and is refused as malformed, as are targets that do not start with a slash.
INSTANTIATE_TEST_SUITE_P(Targets, HttpFrontTargetTest,
                         ::testing::Values(TargetCase{"EscapedFfByte", "/%FF", 404},
                                           TargetCase{"EscapedNulByte", "/health%00", 404},
                                           TargetCase{"EscapedLetters", "/heal%74h", 200},
                                           TargetCase{"BrokenEscape", "/%F", 400},
                                           TargetCase{"Asterisk", "*", 400},
                                           TargetCase{"AbsoluteUrl", "http://evil/health", 400}),
                         test_support::CaseName());

TEST_F(HttpFrontAbuseTest, EachKeptAliveAnswerArrivesInOneReceive) {
  RawHttpClient client(server->Port());
  // Five requests on one connection, so the answers after the first are covered too.
  for (int request = 0; request < 5; ++request) {
    ASSERT_TRUE(client.Send(kHealthRequest));
    const std::optional<RawResponse> response = client.Receive(kAnswerLimit);
    ASSERT_TRUE(response) << "request " << request;
    EXPECT_EQ(response->status, 200);
    // Headers and body written apart would come in two pieces, the second one an ACK delay later.
    EXPECT_EQ(response->receiveCalls, 1u) << "request " << request;
  }
}

TEST_F(HttpFrontAbuseTest, PipeliningClientThatNeverReadsIsClosedWithoutPilingUpAnswers) {
  RawHttpClient greedy(server->Port());
  greedy.LimitSendWait(30s);  // only so that a server that never gives up fails the test, not hangs it
  // 32 MB of 36-byte requests are about 932,000 of them, each owed an answer that this client
  // never reads.
  std::string requests;
  while (requests.size() < 32 * 1024 * 1024) requests += kHealthRequest;
  // More than the socket buffers on both sides hold: the send can only end when the server, its
  // answers unread, closes the connection.
  EXPECT_FALSE(greedy.Send(requests));
  EXPECT_TRUE(greedy.ClosedWithin(kAnswerLimit)) << "the server never gave up on it";
  // Shows that the server stopped at some point instead of queueing the answers in memory until
  // the connection ended.
  EXPECT_LT(ResidentKb(server->Pid(), "VmHWM"), kMaxPeakResidentKb);
  EXPECT_EQ(HealthStatus(), 200);
}

struct VersionCase {
  const char* name;
  const char* request;
  const char* connection;  // the answer's Connection header
};

class HttpFrontVersionTest : public HttpFrontAbuseTest, public ::testing::WithParamInterface<VersionCase> {};

// Checks that the behaviour matches the header: after "close" the server must hang up, after
// "keep-alive" the same connection must serve a second request.
TEST_P(HttpFrontVersionTest, ConnectionIsKeptOrClosedAsTheAnswerSays) {
  RawHttpClient client(server->Port());
  ASSERT_TRUE(client.Send(GetParam().request));
  const std::optional<RawResponse> first = client.Receive(kAnswerLimit);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(first->Header("connection"), GetParam().connection);
  if (std::string(GetParam().connection) == "close") {
    EXPECT_TRUE(client.ClosedWithin(kAnswerLimit));
    return;
  }
  ASSERT_TRUE(client.Send(GetParam().request));
  const std::optional<RawResponse> second = client.Receive(kAnswerLimit);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 200);
}

// HTTP/1.1 keeps a connection unless asked to close, HTTP/1.0 closes it unless asked to keep it;
// the table has the default and the exception for both.
INSTANTIATE_TEST_SUITE_P(
    Versions, HttpFrontVersionTest,
    ::testing::Values(VersionCase{"Http11", "GET /health HTTP/1.1\r\n\r\n", "keep-alive"},
                      VersionCase{"Http11AskingToClose", "GET /health HTTP/1.1\r\nConnection: close\r\n\r\n", "close"},
                      VersionCase{"Http10", "GET /health HTTP/1.0\r\n\r\n", "close"},
                      VersionCase{"Http10AskingToKeepAlive", "GET /health HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
                                  "keep-alive"}),
    test_support::CaseName());

TEST_F(HttpFrontAbuseTest, PipelinedRequestsAreAnsweredInOrder) {
  RawHttpClient client(server->Port());
  const std::string clock = R"({"offset_seconds": 60})";
  // Four requests in a single send. The body's length has to be exact, because the HEAD request
  // starts directly behind it; the answers differ enough in status or body to show a change of
  // order.
  ASSERT_TRUE(client.Send(kHealthRequest + "GET /nowhere HTTP/1.1\r\n\r\n" + "POST /test/clock HTTP/1.1\r\nContent-Length: " +
                          std::to_string(clock.size()) + "\r\n\r\n" + clock + "HEAD /health HTTP/1.1\r\n\r\n"));
  const std::optional<RawResponse> health = client.Receive(kAnswerLimit);
  const std::optional<RawResponse> missing = client.Receive(kAnswerLimit);
  const std::optional<RawResponse> clockSet = client.Receive(kAnswerLimit);
  // The answer to HEAD states the length of a body that does not follow, so Receive is told not to
  // wait for one.
  const std::optional<RawResponse> head = client.Receive(kAnswerLimit, true);
  ASSERT_TRUE(health && missing && clockSet && head);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(nlohmann::json::parse(health->body).at("status"), "ok");
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(clockSet->status, 200);
  EXPECT_EQ(nlohmann::json::parse(clockSet->body).at("offset_seconds"), 60.0);
  EXPECT_EQ(head->status, 200);
  // HEAD must announce the same length as the GET of the same path.
  EXPECT_EQ(head->Header("content-length"), health->Header("content-length"));
  EXPECT_FALSE(client.ClosedWithin(100ms)) << "nothing more should come, and the connection stays open";
  // A request after the pipeline shows that the server was left at a clean boundary, with no bytes
  // left over from the four before.
  ASSERT_TRUE(client.Send(kHealthRequest));
  const std::optional<RawResponse> after = client.Receive(kAnswerLimit);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
}

}  // namespace
}  // namespace server
