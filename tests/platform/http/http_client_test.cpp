#include "platform/http/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/runtime_fixture.h"
#include "platform/http/http_error.h"
#include "support/loopback_socket.h"
#include "support/server_process.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using test_support::LoopbackSocket;
using test_support::ServerProcess;

HttpError ErrorOf(const std::string& url, std::chrono::milliseconds timeout) {
  try {
    HttpClient().Get(url, timeout);
  } catch (const HttpError& error) {
    return error;
  }
  throw std::runtime_error("GET " + url + " did not fail");
}

class HttpClientServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ServerProcess::ProgramExists()) {
      GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built: build the plunkfield-server target";
    }
    process.emplace();
  }
  std::optional<ServerProcess> process;
};

TEST_F(HttpClientServerTest, GetReturnsStatusHeadersAndBody) {
  const HttpResponse response = HttpClient().Get(process->Url("/health"), 2s);
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.IsSuccess());
  EXPECT_THAT(response.body, HasSubstr("\"status\":\"ok\""));
  ASSERT_TRUE(response.headers.Find("date"));
  EXPECT_EQ(response.headers.Find("date"), response.headers.Find("DATE"));
  EXPECT_EQ(response.headers.Find("content-type"), "application/json");
}

TEST_F(HttpClientServerTest, ErrorStatusIsAResponseNotAnError) {
  const HttpResponse response = HttpClient().Get(process->Url("/nowhere"), 2s);
  EXPECT_EQ(response.status, 404);
  EXPECT_FALSE(response.IsSuccess());
  EXPECT_THAT(response.body, HasSubstr("no such path"));  // the server never echoes what it was sent
}

TEST(HttpClientErrorTest, RefusedPortIsAConnectionFailureNamingTheUrl) {
  std::string url;
  {
    const LoopbackSocket unused(false);  // a port that was free a moment ago, and nobody listens on
    url = unused.Url();
  }
  const HttpError error = ErrorOf(url, 2s);
  EXPECT_EQ(error.Kind(), HttpErrorKind::ConnectionFailed);
  EXPECT_THAT(error.what(), HasSubstr(url));
  EXPECT_THAT(error.what(), HasSubstr("refused"));
}

TEST(HttpClientErrorTest, SilentServerTimesOut) {
  const LoopbackSocket silent(true);
  const HttpError error = ErrorOf(silent.Url(), 300ms);
  EXPECT_EQ(error.Kind(), HttpErrorKind::TimedOut);
  EXPECT_THAT(error.what(), HasSubstr(silent.Url()));
  EXPECT_THAT(error.what(), HasSubstr("timed out"));
}

TEST(HttpClientErrorTest, AnswerThatIsNotHttpIsATransferError) {
  const LoopbackSocket garbage(true);
  std::thread peer([&garbage] {
    const int connection = accept(garbage.Fd(), nullptr, nullptr);
    const char reply[] = "hello\r\n\r\n";
    [[maybe_unused]] const auto sent = write(connection, reply, sizeof(reply) - 1);
    close(connection);
  });
  const HttpError error = ErrorOf(garbage.Url(), 2s);
  peer.join();
  EXPECT_EQ(error.Kind(), HttpErrorKind::Transfer);
  EXPECT_THAT(error.what(), HasSubstr(garbage.Url()));
}

TEST(HttpClientErrorTest, BadUrlIsRefusedBeforeAnyConnection) {
  const HttpError error = ErrorOf("https://127.0.0.1/", 2s);
  EXPECT_EQ(error.Kind(), HttpErrorKind::BadUrl);
  EXPECT_THAT(error.what(), HasSubstr("https://127.0.0.1/"));
}

TEST(HttpClientErrorTest, TimeoutMustBePositive) {
  EXPECT_THROW(HttpClient().Get("http://127.0.0.1/", 0ms), std::invalid_argument);
}

// A component whose task awaits one asynchronous GET.
class Fetcher : public engine::Component {
 public:
  Fetcher(HttpClient& client, std::string url) : _client(client), _url(std::move(url)) {}
  void Start() override { StartTask("Fetch", Fetch()); }

  std::optional<HttpResponse> response;
  std::optional<HttpErrorKind> error;
  bool done = false;

 private:
  engine::Task Fetch() {
    try {
      response = co_await _client.GetAsync(_url, 2s);
    } catch (const HttpError& failure) {
      error = failure.Kind();
    }
    done = true;
  }

  HttpClient& _client;
  std::string _url;
};

class HttpClientAsyncTest : public RuntimeFixture {
 protected:
  Fetcher& Fetch(HttpClient& client, std::string url) {
    Fetcher& fetcher = scene.CreateObject("Fetcher").AddComponent<Fetcher>(client, std::move(url));
    for (int frame = 0; frame < 1000 && !fetcher.done; ++frame) {
      RunFrames(1);
      std::this_thread::sleep_for(5ms);
    }
    return fetcher;
  }
};

TEST_F(HttpClientAsyncTest, TaskResumesWithTheResponse) {
  if (!ServerProcess::ProgramExists()) GTEST_SKIP() << "plunkfield-server is not built";
  const ServerProcess process;
  HttpClient client;
  const Fetcher& fetcher = Fetch(client, process.Url("/health"));
  ASSERT_TRUE(fetcher.done);
  ASSERT_TRUE(fetcher.response);
  EXPECT_EQ(fetcher.response->status, 200);
  EXPECT_TRUE(fetcher.response->headers.Contains("Date"));
}

TEST_F(HttpClientAsyncTest, TaskResumesWithTheError) {
  HttpClient client;
  const Fetcher& fetcher = Fetch(client, "http://127.0.0.1:0/");
  ASSERT_TRUE(fetcher.done);
  EXPECT_FALSE(fetcher.response);
  EXPECT_EQ(fetcher.error, HttpErrorKind::BadUrl);
}

TEST(HttpClientCloseTest, QueuedRequestsFailAsCanceledWhenTheClientCloses) {
  const LoopbackSocket silent(true);
  std::optional<engine::Pending<HttpResponse>> second;
  {
    HttpClient client;
    client.GetAsync(silent.Url(), 300ms);  // holds the worker until it times out
    second = client.GetAsync(silent.Url(), 300ms);
  }
  ASSERT_TRUE(second->IsDone());
  try {
    second->await_resume();
    FAIL() << "the queued request ran";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.Kind(), HttpErrorKind::Canceled);
    EXPECT_THAT(error.what(), HasSubstr(silent.Url()));
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(HttpClientCloseTest, ClosingTheClientCutsTheRequestInFlightInsteadOfWaitingOutItsTimeout) {
  const LoopbackSocket silent(true);
  constexpr std::chrono::milliseconds kLongTimeout = 60s;
  std::optional<engine::Pending<HttpResponse>> inFlight;
  const auto started = std::chrono::steady_clock::now();
  {
    HttpClient client;
    inFlight = client.SendAsync(HttpRequest::PostJson(silent.Url(), "{}"), kLongTimeout);
    std::this_thread::sleep_for(50ms);  // the worker is connected and waiting for the answer
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, kLongTimeout / 2);
  ASSERT_TRUE(inFlight->IsDone());
  try {
    inFlight->await_resume();
    FAIL() << "the request in flight got an answer";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.Kind(), HttpErrorKind::Canceled);
    EXPECT_THAT(error.what(), HasSubstr("POST " + silent.Url()));
  }
}

TEST(HttpClientErrorTest, OnlyGetAndPostAreSent) {
  HttpRequest request = HttpRequest::Get("http://127.0.0.1/");
  request.method = "DELETE";
  EXPECT_THROW(HttpClient().Send(request, 1s), std::invalid_argument);
}

}  // namespace
}  // namespace platform
