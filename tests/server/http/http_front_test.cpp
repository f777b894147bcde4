/*
 * Sends real HTTP requests over loopback to a running front and checks its built-in answers, the
 * routes added to it, its error answers, and how it binds and stops. Most tests go through one
 * fixture: StartFront builds the front, lets the test add routes, starts it and keeps the port it
 * got, and Client then connects to that port. Two tables run over the same fixture, one of
 * requests with their expected status and one of exceptions thrown by a handler. The last two
 * tests use a front directly, without serving a request.
 */
#include "server/http/http_front.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <regex>
#include <string>

#include "server/http/bad_request.h"
#include "support/test_name.h"
#include "wire/build_info.h"
#include "wire/http_date.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Checks the shape of an HTTP date such as "Wed, 23 Dec 2026 03:00:00 GMT", not its sense: an hour
// of 99 or a wrong weekday would match. Tests of the actual time use IsDateNear.
const std::regex kImfFixdate(
    R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d GMT)");

// A front on a free loopback port, served from a thread of its own.
class HttpFrontTest : public ::testing::Test {
 protected:
  // `addRoutes` runs between construction and Start; left empty, the front has just its built-in
  // routes. The body limit of 1024 bytes is what the 2000-byte case in the table goes over.
  void StartFront(bool testClock, const std::function<void(HttpFront&)>& addRoutes = {}) {
    front.emplace(HttpFrontOptions{.bind = "127.0.0.1", .port = 0, .testClock = testClock, .serving = {.limits = {.maxBodyBytes = 1024}}});
    if (addRoutes) addRoutes(*front);
    port = front->Start();
  }

  // The timeouts turn a front that never answers into a failed test instead of a hung one.
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2s);
    client.set_read_timeout(2s);
    return client;
  }

  // The date the server may show for `time` in a request made right after reading it.
  static bool IsDateNear(const std::string& header, std::chrono::system_clock::time_point time) {
    // HTTP dates hold whole seconds, and the second may turn between reading `time` and the
    // answer. If `time` is 03:00:00.9 and the answer is made at 03:00:01.1, the header shows
    // 03:00:01, which the second comparison accepts. A slower answer fails.
    return header == wire::FormatHttpDate(time) || header == wire::FormatHttpDate(time + 1s);
  }

  // Optional so that each test picks its options, and so that a test can destroy the front early
  // with reset.
  std::optional<HttpFront> front;
  uint16_t port = 0;
};

struct RequestCase {
  const char* name;
  const char* method;
  const char* path;
  std::string body;
  int status;
};

// Uses WithParamInterface because the base fixture already derives from ::testing::Test;
// TestWithParam would bring in a second copy of it.
class HttpFrontResponseTest : public HttpFrontTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(HttpFrontResponseTest, AnswersWithTheStatusAndADateHeader) {
  // The test clock is on because the table posts to /test/clock, which answers 404 without the
  // flag.
  StartFront(true);
  const RequestCase& request = GetParam();
  httplib::Client client = Client();
  // A method other than "GET" in the table is sent as a POST, and the body is used just for those.
  const httplib::Result result = std::string(request.method) == "GET"
                                     ? client.Get(request.path)
                                     : client.Post(request.path, request.body, "application/json");
  // The result is false when no answer came at all. An answer with an error status still counts as
  // true and is checked below.
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->status, request.status);
  ASSERT_TRUE(result->has_header("Date"));
  EXPECT_TRUE(std::regex_match(result->get_header_value("Date"), kImfFixdate)) << result->get_header_value("Date");
  // Error answers must carry JSON with a string under "error", whichever part of the front refused
  // the request.
  if (request.status >= 400) {
    const nlohmann::json body = nlohmann::json::parse(result->body);
    EXPECT_TRUE(body.at("error").is_string()) << result->body;
  }
}

// An unknown path gives 404, a known path with the wrong method 405. The 2000 spaces are not JSON
// either, but the size limit must answer first, so 413 and not 400.
INSTANTIATE_TEST_SUITE_P(
    Requests, HttpFrontResponseTest,
    ::testing::Values(RequestCase{"TimeAtTheRoot", "GET", "/", "", 200},
                      RequestCase{"Health", "GET", "/health", "", 200},
                      RequestCase{"ClockSet", "POST", "/test/clock", R"({"offset_seconds": 0})", 200},
                      RequestCase{"UnknownPath", "GET", "/nowhere", "", 404},
                      RequestCase{"PostToTheRoot", "POST", "/", "", 405},
                      RequestCase{"GetOfTheClock", "GET", "/test/clock", "", 405},
                      RequestCase{"ClockBodyNotJson", "POST", "/test/clock", "{not json", 400},
                      RequestCase{"BodyOverTheLimit", "POST", "/test/clock", std::string(2000, ' '), 413}),
    test_support::CaseName());

TEST_F(HttpFrontTest, RootDateIsTheServerClockInUtc) {
  StartFront(false);
  // sys_days counts in UTC, so this is 03:00 UTC on 23 December 2026. A header written in local
  // time would differ wherever the zone is not UTC.
  const auto set = std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} + 3h;
  // Sets the clock directly, which works with `testClock` false: that flag governs the HTTP route,
  // not the clock object.
  front->Clock().SetNow(set);
  const httplib::Result result = Client().Get("/");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_TRUE(IsDateNear(result->get_header_value("Date"), set)) << result->get_header_value("Date");
}

TEST_F(HttpFrontTest, HealthReportsStatusAndVersion) {
  StartFront(false);
  const httplib::Result result = Client().Get("/health");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
  const nlohmann::json body = nlohmann::json::parse(result->body);
  EXPECT_EQ(body.at("status"), "ok");
  EXPECT_EQ(body.at("version"), wire::kBuildVersion);
}

TEST_F(HttpFrontTest, WrongMethodNamesTheAllowedOnes) {
  StartFront(false);
  const httplib::Result result = Client().Post("/health", "", "text/plain");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 405);
  // HEAD is listed beside GET, so the front counts it as allowed on this path.
  EXPECT_EQ(result->get_header_value("Allow"), "GET, HEAD");
}

TEST_F(HttpFrontTest, TestClockIsRefusedWithoutTheFlag) {
  StartFront(false);
  const httplib::Result result = Client().Post("/test/clock", R"({"offset_seconds": 90000})", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 404);
  // The 404 alone would not prove that the body was ignored; the zero offset shows that the clock
  // did not move.
  EXPECT_EQ(front->Clock().Offset(), std::chrono::system_clock::duration::zero());
}

TEST_F(HttpFrontTest, TestClockMovesTheDateOfLaterAnswers) {
  StartFront(true);
  httplib::Client client = Client();
  // 90000 seconds are 25 hours, so both the day and the hour of the date must change.
  const httplib::Result set = client.Post("/test/clock", R"({"offset_seconds": 90000})", "application/json");
  ASSERT_TRUE(set);
  ASSERT_EQ(set->status, 200) << set->body;
  const auto expected = std::chrono::system_clock::now() + 90000s;
  // `expected` is read after the answer came, so the time in the body may be a second behind it.
  // Taking one second off makes IsDateNear accept `expected` or the second before; the root is
  // asked later and needs no such shift.
  EXPECT_TRUE(IsDateNear(nlohmann::json::parse(set->body).at("now"), expected - 1s)) << set->body;
  const httplib::Result root = client.Get("/");
  ASSERT_TRUE(root);
  EXPECT_TRUE(IsDateNear(root->get_header_value("Date"), expected)) << root->get_header_value("Date");
}

TEST_F(HttpFrontTest, BadClockBodyGetsTheParseMessage) {
  StartFront(true);
  const httplib::Result result = Client().Post("/test/clock", "{\"offset_seconds\": }", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 400);
  EXPECT_THAT(nlohmann::json::parse(result->body).at("error").get<std::string>(), HasSubstr("not JSON"));
}

TEST_F(HttpFrontTest, SecondServerOnATakenPortFailsToBind) {
  StartFront(false);
  // Takes the port the first front is already listening on, so Bind must throw, with the address
  // and port in its message.
  HttpFront second(HttpFrontOptions{.bind = "127.0.0.1", .port = port});
  try {
    second.Bind();
    FAIL() << "bound a taken port";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("127.0.0.1:" + std::to_string(port)));
  }
}

TEST_F(HttpFrontTest, StoppedServerRefusesConnections) {
  StartFront(false);
  // Proves that the front was serving before the reset, so the failure below can be put down to
  // its destruction. `port` keeps its number afterwards for the second client.
  ASSERT_TRUE(Client().Get("/health"));
  front.reset();
  const httplib::Result result = Client().Get("/health");
  EXPECT_FALSE(result);
}

TEST_F(HttpFrontTest, AddedRouteSeesTheRequestAndSetsTheAnswer) {
  StartFront(false, [](HttpFront& added) {
    added.AddRoute("POST", "/echo", [](const HttpRequest& request) {
      // The handler sends back what it saw as JSON, so one comparison in the test thread covers it
      // all. Headers are looked up in lower case.
      const nlohmann::json seen = {{"method", request.method}, {"path", request.path}, {"body", request.body},
                                   {"peer", request.peer}, {"token", request.Header("x-token")},
                                   {"absent", request.Header("x-absent")}};
      return HttpResponse{.status = 201, .contentType = "application/json", .body = seen.dump(),
                          .headers = {{"Retry-After", "7"}}};
    });
  });
  // The query must not reach the route's path, X-Token must be found as x-token, and the header
  // that was not sent must read as an empty string.
  const httplib::Result result = Client().Post("/echo?ignored=1", {{"X-Token", "abc"}}, "payload", "text/plain");
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->status, 201);
  EXPECT_EQ(result->get_header_value("Retry-After"), "7");
  EXPECT_TRUE(result->has_header("Date"));
  const nlohmann::json seen = nlohmann::json::parse(result->body);
  EXPECT_EQ(seen, (nlohmann::json{{"method", "POST"}, {"path", "/echo"}, {"body", "payload"}, {"peer", "127.0.0.1"},
                                  {"token", "abc"}, {"absent", ""}}));
}

struct ThrowCase {
  const char* name;
  // A callable and not an exception object, so that a case can throw a value of any type, even an
  // int.
  std::function<void()> fail;
  int status;
  const char* message;
};

class HttpFrontThrowTest : public HttpFrontTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(HttpFrontThrowTest, HandlerExceptionIsAnsweredAndTheFrontServesOn) {
  StartFront(false, [](HttpFront& added) {
    // The return type is written out because `return {}` gives the compiler nothing to deduce it
    // from.
    added.AddRoute("GET", "/fails", [](const HttpRequest&) -> HttpResponse {
      GetParam().fail();
      return {};
    });
  });
  httplib::Client client = Client();
  const httplib::Result result = client.Get("/fails");
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->status, GetParam().status);
  EXPECT_EQ(nlohmann::json::parse(result->body).at("error"), GetParam().message);
  // Asks again after the throw: the exception must cost one answer, not the front's ability to
  // serve.
  const httplib::Result health = client.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
}

// BadRequest is the one whose text reaches the client. The others get a fixed message, which keeps
// internal details out of the answer; the \xff byte is also not valid UTF-8, so the JSON library
// would by default throw on writing it. The int is not a std::exception and has to be caught
// separately.
INSTANTIATE_TEST_SUITE_P(
    Throws, HttpFrontThrowTest,
    ::testing::Values(ThrowCase{"BadRequest", [] { throw BadRequest("name missing"); }, 400, "name missing"},
                      ThrowCase{"RuntimeError", [] { throw std::runtime_error("disk \xff gone"); }, 500,
                                "internal error"},
                      ThrowCase{"NotAnException", [] { throw 42; }, 500, "internal error"}),
    test_support::CaseName());

TEST(HttpFrontRouteTest, SameMethodAndPathTwiceIsRefused) {
  HttpFront front(HttpFrontOptions{.port = 0});
  const auto ok = [](const HttpRequest&) { return HttpResponse{}; };
  front.AddRoute("POST", "/twice", ok);
  // Registration itself throws, before the front is bound, so a duplicate shows up at startup and
  // not as a route that silently hides another.
  EXPECT_THROW(front.AddRoute("POST", "/twice", ok), std::logic_error);
}

TEST(HttpFrontStopTest, StopBeforeRunMakesRunReturn) {
  HttpFront front(HttpFrontOptions{.port = 0});
  front.Bind();
  // The stop must be remembered until Run is called, and a second Stop must do no harm. If Run
  // forgot it, this test would hang rather than fail.
  front.Stop();
  front.Stop();
  front.Run();  // returns at once instead of serving forever
  SUCCEED();
}

}  // namespace
}  // namespace server
