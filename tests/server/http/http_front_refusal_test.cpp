// The front's refusal hook: told of exactly the requests the front refuses before a route sees
// them, with the peer and the status it answered.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "server/http/http_front.h"
#include "server/http/raw_http_client.h"
#include "support/test_name.h"

namespace server {
namespace {

using namespace std::chrono_literals;

// Shared by the /echo route and PostEcho, so the bodies of 16 and 17 bytes in the table fall on
// either side of the limit the front enforces.
constexpr size_t kEchoBodyLimit = 16;

struct RefusalCase {
  std::string name;
  std::string request;
  int status;
  // The status can't tell this by itself: 400 appears in the table both as the front's refusal of
  // a malformed line and as a route's own answer.
  bool refusedByTheFront;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of a request that
// may run to kilobytes.
void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

// Over the limit the body is left out and just its length is announced: 17 sends no body bytes, 16
// sends sixteen. The 413 must therefore come from the headers alone.
std::string PostEcho(size_t contentLength) {
  return "POST /echo HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(contentLength) + "\r\n\r\n" +
         std::string(contentLength <= kEchoBodyLimit ? contentLength : 0, 'x');
}

const RefusalCase kRefusalCases[] = {
    {"malformed request line", "GARBAGE\r\n\r\n", 400, true},
    {"chunked body", "POST /echo HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n", 411, true},
    {"body over the route's limit", PostEcho(kEchoBodyLimit + 1), 413, true},
    {"target over the request line limit", "GET /" + std::string(9 * 1024, 'a') + " HTTP/1.1\r\nHost: t\r\n\r\n", 414,
     true},
    {"headers over their limit", "GET / HTTP/1.1\r\nHost: t\r\nX-Big: " + std::string(17 * 1024, 'b') + "\r\n\r\n",
     431, true},
    {"body within the route's limit", PostEcho(kEchoBodyLimit), 200, false},
    {"unknown path", "GET /nowhere HTTP/1.1\r\nHost: t\r\n\r\n", 404, false},
    {"route's own refusal", "POST /refuse HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n", 400, false},
};

class HttpFrontRefusalTest : public ::testing::TestWithParam<RefusalCase> {
 protected:
  // Routes and hook are set before Start, because OnRefusal throws once the front is bound.
  void SetUp() override {
    const auto echo = [](const HttpRequest& request) {
      return HttpResponse{.status = 200, .contentType = "text/plain", .body = request.body, .headers = {}};
    };
    front.AddRoute("POST", "/echo", echo, kEchoBodyLimit);
    front.AddRoute("POST", "/refuse", [](const HttpRequest&) {
      return HttpResponse{.status = 400, .contentType = "text/plain", .body = "no", .headers = {}};
    });
    front.OnRefusal([this](const std::string& peer, int status) {
      const std::lock_guard lock(mutex);
      refusals.emplace_back(peer, status);
    });
    port = front.Start();
  }

  // Returns a copy made under the lock, so the comparison never reads the vector while the front's
  // thread appends to it.
  std::vector<std::pair<std::string, int>> Refusals() {
    const std::lock_guard lock(mutex);
    return refusals;
  }

  HttpFront front{HttpFrontOptions{.port = 0}};
  uint16_t port = 0;
  std::mutex mutex;  // the hook runs on the front's thread
  std::vector<std::pair<std::string, int>> refusals;
};

TEST_P(HttpFrontRefusalTest, HookHearsOnlyTheFrontsOwnRefusals) {
  RawHttpClient client(port);
  ASSERT_TRUE(client.Send(GetParam().request));
  const std::optional<RawResponse> response = client.Receive(5s);
  ASSERT_TRUE(response.has_value()) << "no answer";
  EXPECT_EQ(response->status, GetParam().status);
  // The hook runs before the answer is sent, so it has run by now.
  std::vector<std::pair<std::string, int>> expected;
  if (GetParam().refusedByTheFront) expected.emplace_back("127.0.0.1", GetParam().status);
  // Comparing the whole list catches a hook that stays silent, one that runs twice, and one that
  // runs for a route's answer, where the list must be empty.
  EXPECT_EQ(Refusals(), expected);
}

INSTANTIATE_TEST_SUITE_P(Requests, HttpFrontRefusalTest, ::testing::ValuesIn(kRefusalCases), test_support::CaseName());

// Bind alone is enough to close the door on the hook; the front need not be serving yet.
TEST(HttpFrontRefusalHookTest, CannotBeSetAfterBind) {
  HttpFront front(HttpFrontOptions{.port = 0});
  front.Bind();
  EXPECT_THROW(front.OnRefusal([](const std::string&, int) {}), std::logic_error);
}

}  // namespace
}  // namespace server
