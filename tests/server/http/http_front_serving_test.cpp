// The front's own limits on a front in this process: worker queue, connection cap, idle deadline.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "server/http/http_front.h"
#include "server/http/raw_http_client.h"

namespace server {
namespace {

using namespace std::chrono_literals;

// Longest wait for an answer or close that must come. Checks that nothing happens use their own
// shorter waits of 100ms or 500ms, since a passing test has to sit those out.
constexpr auto kAnswerLimit = 2s;
// The final blank line is what completes the request. Several tests send the first line without it
// to keep a connection busy.
const std::string kHealthRequest = "GET /health HTTP/1.1\r\n\r\n";

// The /block route lets a test hold a worker for as long as it likes: the handler signals
// `entered`, then waits on `released`. Tests that don't need a held worker call Release first.
class HttpFrontServingTest : public ::testing::Test {
 protected:
  void StartFront(HttpLoopSettings serving) {
    front.emplace(HttpFrontOptions{.bind = "127.0.0.1", .port = 0, .testClock = false, .serving = serving});
    front->AddRoute("GET", "/block", [this](const HttpRequest&) {
      // A promise can be set just once, so a test may request /block a single time; a second
      // request would throw here.
      entered.set_value();
      released.wait();
      return HttpResponse{};
    });
    port = front->Start();
  }

  // A connection that has had one answer, so the front has surely taken it.
  std::unique_ptr<RawHttpClient> AnsweredConnection() const {
    // The caller owns the client and keeps the connection open by holding the pointer. The checks
    // are EXPECT because ASSERT can't be used in a function that returns a value.
    auto client = std::make_unique<RawHttpClient>(port);
    EXPECT_TRUE(client->Send(kHealthRequest));
    EXPECT_TRUE(client->Receive(kAnswerLimit));
    return client;
  }

  void TearDown() override { Release(); }  // a failed check must not leave a handler held

  void Release() {
    // Setting the promise twice would throw, and TearDown calls this again after a test that has
    // already released, hence the flag.
    if (!releaseSent) release.set_value();
    releaseSent = true;
  }

  std::promise<void> entered;
  std::promise<void> release;
  bool releaseSent = false;
  // Must stay declared after `release`, because its initializer takes the future from that
  // promise.
  std::shared_future<void> released = release.get_future().share();
  // Built by each test with its own settings. Declared after the promises its handler uses, so it
  // is destroyed before them.
  std::optional<HttpFront> front;
  uint16_t port = 0;
};

TEST_F(HttpFrontServingTest, FullWorkerQueueIsAnswered503WhileTheOthersWait) {
  // One worker and one queue place hold two requests between them, so the third at the same time
  // must be refused.
  StartFront(HttpLoopSettings{.limits = {}, .maxConnections = 100, .maxConnectionsPerPeer = 100, .workerThreads = 1,
                              .maxQueuedRequests = 1});
  RawHttpClient blocking(port);
  ASSERT_TRUE(blocking.Send("GET /block HTTP/1.1\r\n\r\n"));
  // Without this wait the blocking request could still be in the queue's one place when the next
  // two arrive, and both of those might be refused.
  entered.get_future().wait();  // the one worker is held
  RawHttpClient first(port);
  RawHttpClient second(port);
  ASSERT_TRUE(first.Send(kHealthRequest));
  ASSERT_TRUE(second.Send(kHealthRequest));
  // One of the two fills the queue; the other finds it full, whichever the front reads first.
  std::optional<RawResponse> refused;
  RawHttpClient* waiting = nullptr;
  for (RawHttpClient* client : {&first, &second}) {
    // Half a second of silence marks a client as the queued one. The order of the loop doesn't
    // matter, as a refusal sent meanwhile is still there to be read.
    if (std::optional<RawResponse> answer = client->Receive(500ms)) {
      refused = std::move(answer);
    } else {
      waiting = client;
    }
  }
  ASSERT_TRUE(refused) << "neither was refused";
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(refused->Header("retry-after"), "1");
  ASSERT_NE(waiting, nullptr) << "both were answered while the worker was held";
  // Frees the worker, which finishes /block and then takes the queued request, so both clients now
  // get their 200.
  Release();
  const std::optional<RawResponse> queued = waiting->Receive(kAnswerLimit);
  ASSERT_TRUE(queued);
  EXPECT_EQ(queued->status, 200);
  const std::optional<RawResponse> blocked = blocking.Receive(kAnswerLimit);
  ASSERT_TRUE(blocked);
  EXPECT_EQ(blocked->status, 200);
}

TEST_F(HttpFrontServingTest, ConnectionOverTheCapClosesTheOldestIdleOne) {
  Release();
  StartFront(HttpLoopSettings{.limits = {}, .maxConnections = 3, .maxConnectionsPerPeer = 3, .workerThreads = 1,
                              .maxQueuedRequests = 8});
  std::vector<std::unique_ptr<RawHttpClient>> idle;
  // Each connection has had its answer before the next is opened, so idle[0] has surely been idle
  // longest.
  for (int i = 0; i < 3; ++i) idle.push_back(AnsweredConnection());
  RawHttpClient newest(port);
  ASSERT_TRUE(newest.Send(kHealthRequest));
  const std::optional<RawResponse> answer = newest.Receive(kAnswerLimit);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_TRUE(idle[0]->ClosedWithin(kAnswerLimit)) << "the oldest idle connection";
  // The fourth connection needs one place, so just one may be closed; the other two must stay
  // open.
  EXPECT_FALSE(idle[1]->ClosedWithin(100ms));
  EXPECT_FALSE(idle[2]->ClosedWithin(100ms));
}

// With a single place and a request half sent on it, there is no idle connection to give up, so
// the newcomer loses.
TEST_F(HttpFrontServingTest, ConnectionWithARequestUnderWayIsNotClosedForANewOne) {
  Release();
  StartFront(HttpLoopSettings{.limits = {}, .maxConnections = 1, .maxConnectionsPerPeer = 1, .workerThreads = 1,
                              .maxQueuedRequests = 8});
  RawHttpClient busy(port);
  ASSERT_TRUE(busy.Send("GET /health HTTP/1.1\r\n"));  // begun, not finished
  std::unique_ptr<RawHttpClient> refused;
  // Let the front take the first connection before the second comes.
  ASSERT_FALSE(busy.ClosedWithin(100ms));
  refused = std::make_unique<RawHttpClient>(port);
  EXPECT_TRUE(refused->ClosedWithin(kAnswerLimit)) << "no room: the newcomer is closed";
  // The blank line ends the request begun above. The 200 shows that the connection kept both its
  // place and its partial input.
  ASSERT_TRUE(busy.Send("\r\n"));
  const std::optional<RawResponse> answer = busy.Receive(kAnswerLimit);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}

TEST_F(HttpFrontServingTest, OneAddressOverItsCapGivesUpItsOwnOldestIdleConnection) {
  Release();
  // The total cap of 100 is far from reached, so the close can come just from the cap of 2 per
  // address; the clients here all share the loopback address.
  StartFront(HttpLoopSettings{.limits = {}, .maxConnections = 100, .maxConnectionsPerPeer = 2, .workerThreads = 1,
                              .maxQueuedRequests = 8});
  const std::unique_ptr<RawHttpClient> older = AnsweredConnection();
  const std::unique_ptr<RawHttpClient> newer = AnsweredConnection();
  const std::unique_ptr<RawHttpClient> third = AnsweredConnection();
  EXPECT_TRUE(older->ClosedWithin(kAnswerLimit));
  EXPECT_FALSE(newer->ClosedWithin(100ms));
}

// Both of the address's places hold unfinished requests, so the third connection is closed
// although the front has room for many more in total.
TEST_F(HttpFrontServingTest, OneAddressWithEveryPlaceBusyIsRefusedMore) {
  Release();
  StartFront(HttpLoopSettings{.limits = {}, .maxConnections = 100, .maxConnectionsPerPeer = 2, .workerThreads = 1,
                              .maxQueuedRequests = 8});
  RawHttpClient first(port);
  RawHttpClient second(port);
  ASSERT_TRUE(first.Send("GET /health HTTP/1.1\r\n"));  // begun, not finished
  ASSERT_TRUE(second.Send("GET /health HTTP/1.1\r\n"));
  ASSERT_FALSE(second.ClosedWithin(100ms));  // both taken in before the third comes
  RawHttpClient third(port);
  EXPECT_TRUE(third.ClosedWithin(kAnswerLimit));
  for (RawHttpClient* begun : {&first, &second}) {
    ASSERT_TRUE(begun->Send("\r\n"));
    const std::optional<RawResponse> answer = begun->Receive(kAnswerLimit);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
  }
}

TEST_F(HttpFrontServingTest, RefusedSenderIsClosedOnceItSendsPastTheLingerBytes) {
  Release();
  // The linger time is set to a minute, far beyond the 2s wait below, so a close seen in time must
  // come from the 64 KiB byte cap.
  StartFront(HttpLoopSettings{.limits = {.maxBodyBytes = 1024, .closeLinger = 60s, .maxLingerBytes = 64 * 1024},
                              .maxConnections = 10, .maxConnectionsPerPeer = 10, .workerThreads = 1,
                              .maxQueuedRequests = 8});
  RawHttpClient client(port);
  // Announces 400 MiB against a body limit of 1024 bytes, so the 413 comes before a body byte is
  // sent.
  ASSERT_TRUE(client.Send("POST /health HTTP/1.1\r\nContent-Length: 419430400\r\n\r\n"));
  const std::optional<RawResponse> refusal = client.Receive(kAnswerLimit);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->status, 413);
  client.LimitSendWait(kAnswerLimit);
  // Far from the minute of lingering: the bytes, not the time, end it.
  for (int megabyte = 0; megabyte < 64 && client.Send(std::string(1024 * 1024, 'x')); ++megabyte) {
  }
  // The loop above stops at the first failed send or after 64 MiB, well short of the announced
  // length, so the close can't come from the body being complete.
  EXPECT_TRUE(client.ClosedWithin(kAnswerLimit));
}

TEST_F(HttpFrontServingTest, RouteBodyLimitRefusesALongerBodyBeforeItIsRead) {
  Release();
  // Built here and not by StartFront, which starts the front before a test could add a route.
  front.emplace(HttpFrontOptions{.bind = "127.0.0.1", .port = 0, .testClock = false, .serving = {}});
  std::atomic<int> handled{0};
  front->AddRoute(
      "POST", "/small",
      [&handled](const HttpRequest&) {
        // Atomic because the handler runs on a thread of the front while the test reads the count.
        // The final count of 1 proves that the refused request never reached the handler.
        ++handled;
        return HttpResponse{};
      },
      8);
  port = front->Start();
  RawHttpClient client(port);
  // Only the headers are sent: a refusal that waited for the body would never come.
  ASSERT_TRUE(client.Send("POST /small HTTP/1.1\r\nContent-Length: 9\r\n\r\n"));
  const std::optional<RawResponse> refusal = client.Receive(kAnswerLimit);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->status, 413);
  // The message names the route's 8 bytes and not the front's general limit.
  EXPECT_EQ(nlohmann::json::parse(refusal->body).at("error"), "the body is larger than 8 bytes");
  RawHttpClient fits(port);
  ASSERT_TRUE(fits.Send("POST /small HTTP/1.1\r\nContent-Length: 8\r\n\r\n12345678"));
  const std::optional<RawResponse> answer = fits.Receive(kAnswerLimit);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(handled, 1);
}

TEST_F(HttpFrontServingTest, KeptAliveConnectionIsClosedAfterTheIdleTimeout) {
  Release();
  StartFront(HttpLoopSettings{.limits = {.idleTimeout = 200ms}, .maxConnections = 10, .maxConnectionsPerPeer = 10,
                              .workerThreads = 1, .maxQueuedRequests = 8});
  const std::unique_ptr<RawHttpClient> client = AnsweredConnection();
  // The client sends nothing after its one answer, so the 200ms idle timeout has to end the
  // connection well inside the 2s wait.
  EXPECT_TRUE(client->ClosedWithin(kAnswerLimit));
}

}  // namespace
}  // namespace server
