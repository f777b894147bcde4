/*
 * Registers a few handlers on a router and checks what it answers, without a socket: requests go
 * in as structs and responses come back as structs. One table drives the answers, row by row,
 * through a fixture whose constructor adds the same three routes for every row. Two further tests
 * build their own router to pin down body limits and the registrations that must throw.
 */
#include "server/http/http_router.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "support/test_name.h"

namespace server {
namespace {

struct RouteCase {
  const char* name;
  const char* method;
  std::string path;
  int status;
  const char* error;  // the error message, or "" for an answer of the route
  const char* allow;  // the Allow header, or "" for none
};

class HttpRouterTest : public ::testing::TestWithParam<RouteCase> {
 protected:
  HttpRouterTest() {
    router.Add("GET", "/read", [](const HttpRequest& request) {
      return HttpResponse{.status = 200, .contentType = "text/plain", .body = "read " + request.method, .headers = {}};
    });
    router.Add("POST", "/write", [](const HttpRequest&) { return HttpResponse{.status = 201}; });
    // The CR LF inside the value would end the header line early and make X-B a header of its own,
    // so the router is expected to replace this answer with a 500.
    router.Add("POST", "/bad-header", [](const HttpRequest&) {
      return HttpResponse{.status = 200, .contentType = "text/plain", .body = "", .headers = {{"X-A", "1\r\nX-B: 2"}}};
    });
  }

  // Throws when the body is not JSON or has no error key, which gtest reports as a failed test.
  static std::string ErrorOf(const HttpResponse& response) {
    return nlohmann::json::parse(response.body).at("error").get<std::string>();
  }

  // Gives "" when there is no Allow header, so one comparison serves both the 405 rows and the
  // rows that expect none.
  static std::string AllowOf(const HttpResponse& response) {
    for (const auto& [name, value] : response.headers) {
      if (name == "Allow") return value;
    }
    return "";
  }

  HttpRouter router;
};

TEST_P(HttpRouterTest, AnswersWithTheStatusMessageAndAllow) {
  const RouteCase& route = GetParam();
  const HttpResponse response = router.Answer(HttpRequest{.method = route.method, .path = route.path});
  EXPECT_EQ(response.status, route.status);
  // A route's own body is plain text or empty, and parsing that as JSON would throw. The DELETE
  // row leaves its message empty as well, so only its status and Allow are compared.
  if (*route.error != '\0') {
    EXPECT_EQ(ErrorOf(response), route.error);
  }
  EXPECT_EQ(AllowOf(response), route.allow);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HttpRouterTest,
    ::testing::Values(RouteCase{"GetRoute", "GET", "/read", 200, "", ""},
                      RouteCase{"HeadRunsTheGetRoute", "HEAD", "/read", 200, "", ""},
                      RouteCase{"PostRoute", "POST", "/write", 201, "", ""},
                      RouteCase{"UnknownPlainPathIsNamed", "GET", "/nowhere", 404, "no such path: /nowhere", ""},
                      RouteCase{"PathWithAByteOutsideAsciiIsNotQuoted", "GET", "/\xff", 404, "no such path", ""},
                      RouteCase{"PathWithASpaceIsNotQuoted", "GET", "/a b", 404, "no such path", ""},
                      RouteCase{"LongPathIsNotQuoted", "GET", "/" + std::string(200, 'a'), 404, "no such path", ""},
                      RouteCase{"PostToAGetRoute", "POST", "/read", 405, "the method is not allowed here; use GET, HEAD",
                                "GET, HEAD"},
                      RouteCase{"GetOfAPostRoute", "GET", "/write", 405, "the method is not allowed here; use POST",
                                "POST"},
                      RouteCase{"UnknownMethod", "DELETE", "/write", 405, "", "POST"},
                      RouteCase{"HeaderThatWouldSplitTheAnswer", "POST", "/bad-header", 500, "internal error", ""}),
    test_support::CaseName());

TEST(HttpRouterBodyLimitTest, IsTheRoutesOwnByMethodAndPath) {
  HttpRouter router;
  const auto ok = [](const HttpRequest&) { return HttpResponse{}; };
  router.Add("POST", "/small", ok, 4096);
  router.Add("GET", "/small", ok);
  EXPECT_EQ(router.BodyLimit("POST", "/small"), 4096u);
  EXPECT_EQ(router.BodyLimit("GET", "/small"), std::nullopt);
  // HEAD finds no limit here: the GET route was added without one, and the 4096 belongs to POST
  // alone.
  EXPECT_EQ(router.BodyLimit("HEAD", "/small"), std::nullopt);
  EXPECT_EQ(router.BodyLimit("POST", "/elsewhere"), std::nullopt);
}

TEST(HttpRouterAddTest, RefusesARouteTwiceAndMethodsItCannotServe) {
  HttpRouter router;
  const auto ok = [](const HttpRequest&) { return HttpResponse{}; };
  router.Add("GET", "/a", ok);
  // The same path is fine under another method; it is the pair of method and path that must be
  // new.
  router.Add("POST", "/a", ok);
  EXPECT_THROW(router.Add("GET", "/a", ok), std::logic_error);
  EXPECT_THROW(router.Add("PUT", "/b", ok), std::logic_error);
}

}  // namespace
}  // namespace server
