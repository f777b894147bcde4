/*
 * Feeds raw request bytes to the parser under small limits and checks the state it reports, the
 * request it read, or the status and message of its refusal. A caller hands Parse the whole buffer
 * from the request's first byte each time, longer than before, until the answer is no longer
 * NeedMore. The tables of refused and accepted requests run twice per case, in one piece and byte
 * by byte, and both ways must agree. A third table covers body limits set by a route, and the
 * single tests cover header lookup, pipelined requests and unfinished bodies.
 */
#include "server/http/http_request_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/test_name.h"

namespace server {
namespace {

using State = HttpRequestParser::State;

// Small enough that a case crosses a limit by a few bytes: a 17-byte body or a fifth header is
// already too much.
const HttpLimits kLimits{.maxRequestLineBytes = 64, .maxHeaderBytes = 128, .maxHeaderCount = 4, .maxBodyBytes = 16};

// Feeds `bytes` one at a time, as the slowest client would, and returns the first answer that is
// not NeedMore (or NeedMore when all of them leave the request unfinished).
State ParseByteByByte(HttpRequestParser& parser, const std::string& bytes) {
  for (size_t end = 1; end <= bytes.size(); ++end) {
    // Passes a growing prefix and not the new byte alone: for "GET" the calls see "G", "GE" and
    // "GET".
    const State state = parser.Parse(std::string_view(bytes).substr(0, end));
    // Stops at the first final answer, so a request refused midway is never fed its remaining
    // bytes.
    if (state != State::NeedMore) return state;
  }
  return State::NeedMore;
}

struct RefusalCase {
  const char* name;
  std::string bytes;
  int status;
};

class HttpRequestParserRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(HttpRequestParserRefusalTest, RefusesWithTheStatusAndNeverQuotesTheRequest) {
  for (const bool byteByByte : {false, true}) {
    // A new parser for each way of feeding, so the second pass can't lean on what the first left
    // behind.
    HttpRequestParser parser(kLimits);
    const State state = byteByByte ? ParseByteByByte(parser, GetParam().bytes) : parser.Parse(GetParam().bytes);
    ASSERT_EQ(state, State::Failed) << (byteByByte ? "byte by byte" : "whole");
    EXPECT_EQ(parser.ErrorStatus(), GetParam().status);
    EXPECT_EQ(parser.ErrorMessage().find("\xff"), std::string::npos);
    // The cases plant "evil" or a \xff byte in the faulty part of the request, so a message that
    // quoted its input would be caught here.
    EXPECT_EQ(parser.ErrorMessage().find("evil"), std::string::npos);
  }
}

// A length that is a valid number but too large is 413, as with 17 or 419430400. One that can't be
// read as a number is 400, and the 22 nines belong there because they don't fit in 64 bits. Two
// lengths that differ are 400 too, since the end of the body would be in doubt.
INSTANTIATE_TEST_SUITE_P(
    Requests, HttpRequestParserRefusalTest,
    ::testing::Values(
        // Each of these is refused before the line end that would finish it: the limit is checked
        // as the bytes come.
        RefusalCase{"RequestLineOverItsLimit", "GET /" + std::string(80, 'a'), 414},
        RefusalCase{"BlankLinesBeforeTheRequestCountToo", std::string(70, '\n'), 414},
        RefusalCase{"HeaderBytesOverTheLimit", "GET / HTTP/1.1\r\nX-A: " + std::string(130, 'b'), 431},
        RefusalCase{"MoreHeadersThanAllowed", "GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\nE: 5\r\n", 431},
        RefusalCase{"ContentLengthOverTheBodyLimit", "POST / HTTP/1.1\r\nContent-Length: 17\r\n", 413},
        RefusalCase{"HugeContentLength", "POST / HTTP/1.1\r\nContent-Length: 419430400\r\n", 413},
        RefusalCase{"ContentLengthTooLongToParse", "POST / HTTP/1.1\r\nContent-Length: 9999999999999999999999\r\n",
                    400},
        RefusalCase{"ChunkedBody", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n", 411},
        RefusalCase{"ContentLengthNotANumber", "POST / HTTP/1.1\r\nContent-Length: 1evil\r\n", 400},
        RefusalCase{"NegativeContentLength", "POST / HTTP/1.1\r\nContent-Length: -1\r\n", 400},
        RefusalCase{"TwoDifferentContentLengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n", 400},
        RefusalCase{"NoVersion", "GET /evil\r\n", 400},
        RefusalCase{"NotHttp", "GET / SMTP/1.0\r\n", 400},
        RefusalCase{"LaterHttpVersion", "GET / HTTP/2.0\r\n", 505},
        RefusalCase{"MethodWithABadByte", "G\xff T / HTTP/1.1\r\n", 400},
        RefusalCase{"TargetNotAPath", "GET evil HTTP/1.1\r\n", 400},
        RefusalCase{"BrokenEscapeInTheTarget", "GET /%zz HTTP/1.1\r\n", 400},
        RefusalCase{"HeaderWithoutAColon", "GET / HTTP/1.1\r\nevil\r\n", 400},
        RefusalCase{"SpaceBeforeTheColon", "GET / HTTP/1.1\r\nX-A : 1\r\n", 400},
        RefusalCase{"FoldedHeaderLine", "GET / HTTP/1.1\r\nX-A: 1\r\n  evil\r\n", 400},
        RefusalCase{"ControlByteInAHeaderValue", "GET / HTTP/1.1\r\nX-A: ev\x01il\r\n", 400}),
    test_support::CaseName());

struct AcceptCase {
  const char* name;
  // Exactly one request with nothing after it, because the test expects the parser to consume
  // every byte.
  std::string bytes;
  const char* method;
  // The path as a route sees it: without the query and with the escapes decoded.
  const char* path;
  const char* body;
  bool keepAlive;
};

class HttpRequestParserAcceptTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(HttpRequestParserAcceptTest, ReadsTheSameRequestWholeOrByteByByte) {
  const AcceptCase& expected = GetParam();
  for (const bool byteByByte : {false, true}) {
    HttpRequestParser parser(kLimits);
    const State state = byteByByte ? ParseByteByByte(parser, expected.bytes) : parser.Parse(expected.bytes);
    ASSERT_EQ(state, State::Complete) << (byteByByte ? "byte by byte: " : "whole: ") << parser.ErrorMessage();
    EXPECT_EQ(parser.Request().method, expected.method);
    EXPECT_EQ(parser.Request().path, expected.path);
    EXPECT_EQ(parser.Request().body, expected.body);
    EXPECT_EQ(parser.KeepAlive(), expected.keepAlive);
    // Blank lines before the request count as consumed too; otherwise the caller would leave those
    // two bytes in its buffer.
    EXPECT_EQ(parser.ConsumedBytes(), expected.bytes.size());
  }
}

// HTTP/1.1 keeps the connection unless told to close, HTTP/1.0 closes unless asked to keep it. In
// "keep-alive, Close" the close wins, whatever its case. %FF decodes to a raw byte, so a path need
// not be valid UTF-8. Equal repeated lengths pass, unlike the differing ones above, and a body of
// exactly 16 bytes is within the limit.
INSTANTIATE_TEST_SUITE_P(
    Requests, HttpRequestParserAcceptTest,
    ::testing::Values(
        AcceptCase{"PlainGet", "GET /health HTTP/1.1\r\nHost: x\r\n\r\n", "GET", "/health", "", true},
        AcceptCase{"BareLineEnds", "GET /health HTTP/1.1\nHost: x\n\n", "GET", "/health", "", true},
        AcceptCase{"BlankLineBeforeTheRequest", "\r\nGET / HTTP/1.1\r\n\r\n", "GET", "/", "", true},
        AcceptCase{"QueryDropped", "GET /health?x=1 HTTP/1.1\r\n\r\n", "GET", "/health", "", true},
        AcceptCase{"EscapesDecoded", "GET /a%20b%FF HTTP/1.1\r\n\r\n", "GET", "/a b\xff", "", true},
        AcceptCase{"BodyOfContentLength", "POST /p HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "POST", "/p",
                   "hello", true},
        AcceptCase{"BodyAtTheLimit", "POST /p HTTP/1.1\r\nContent-Length: 16\r\n\r\n" + std::string(16, 'x'), "POST",
                   "/p", "xxxxxxxxxxxxxxxx", true},
        AcceptCase{"RepeatedEqualContentLength", "POST /p HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok",
                   "POST", "/p", "ok", true},
        AcceptCase{"ConnectionClose", "GET / HTTP/1.1\r\nConnection: keep-alive, Close\r\n\r\n", "GET", "/", "", false},
        AcceptCase{"Http10ClosesByDefault", "GET / HTTP/1.0\r\n\r\n", "GET", "/", "", false},
        AcceptCase{"Http10AskingToKeepAlive", "GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", "GET", "/", "", true}),
    test_support::CaseName());

struct RouteLimitCase {
  const char* name;
  const char* path;
  size_t length;
  State state;
  const char* message;  // of the refusal, or ""
};

class HttpRequestParserRouteLimitTest : public ::testing::TestWithParam<RouteLimitCase> {};

TEST_P(HttpRequestParserRouteLimitTest, RouteMayLowerTheBodyLimitButNotRaiseIt) {
  // An empty optional means that the route sets no limit of its own and the front's 16 bytes
  // apply.
  const RouteBodyLimit routeLimit = [](std::string_view, std::string_view path) -> std::optional<size_t> {
    if (path == "/small") return 4;
    if (path == "/large") return 1000;
    return std::nullopt;
  };
  // The parser is given a pointer to the function, so `routeLimit` is declared first and outlives
  // it.
  HttpRequestParser parser(kLimits, &routeLimit);
  // The body is sent in full even when it is too long, so a refusal can't be mistaken for a
  // request still waiting for bytes.
  const std::string request = std::string("POST ") + GetParam().path + " HTTP/1.1\r\nContent-Length: " +
                              std::to_string(GetParam().length) + "\r\n\r\n" + std::string(GetParam().length, 'x');
  ASSERT_EQ(parser.Parse(request), GetParam().state);
  EXPECT_EQ(parser.ErrorMessage(), GetParam().message);
}

// The smaller of the two limits counts. For /small that is 4 of 4 and 16, so 5 bytes fail; for
// /large it is 16 of 1000 and 16, so 17 bytes fail. The message must name the limit that was
// applied.
INSTANTIATE_TEST_SUITE_P(
    Routes, HttpRequestParserRouteLimitTest,
    ::testing::Values(RouteLimitCase{"AtTheRouteLimit", "/small", 4, State::Complete, ""},
                      RouteLimitCase{"OverTheRouteLimit", "/small", 5, State::Failed, "the body is larger than 4 bytes"},
                      RouteLimitCase{"OtherRouteKeepsTheFrontLimit", "/other", 16, State::Complete, ""},
                      RouteLimitCase{"HigherRouteLimitDoesNotRaiseIt", "/large", 17, State::Failed,
                                     "the body is larger than 16 bytes"}),
    test_support::CaseName());

TEST(HttpRequestParserTest, HeadersAreKeptInLowerCaseWithTheirValuesTrimmed) {
  HttpRequestParser parser(kLimits);
  // Spaces and tabs go from both ends of the value, so "  abc \t" is stored as "abc".
  ASSERT_EQ(parser.Parse("GET / HTTP/1.1\r\nX-Token:  abc \t\r\nHost: h\r\n\r\n"), State::Complete);
  EXPECT_EQ(parser.Request().Header("x-token"), "abc");
  EXPECT_EQ(parser.Request().Header("host"), "h");
  // An absent header reads as an empty string, so a caller can't tell it from one sent with no
  // value.
  EXPECT_EQ(parser.Request().Header("x-absent"), "");
}

TEST(HttpRequestParserTest, StopsAtTheEndOfTheFirstOfPipelinedRequests) {
  const std::string first = "POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\none";
  HttpRequestParser parser(kLimits);
  ASSERT_EQ(parser.Parse(first + "GET /b HTTP/1.1\r\n\r\n"), State::Complete);
  EXPECT_EQ(parser.Request().body, "one");
  // The first request is 42 bytes long, and the count must stop there: it tells the caller where
  // the next request begins in the same buffer.
  EXPECT_EQ(parser.ConsumedBytes(), first.size());
}

TEST(HttpRequestParserTest, WaitsForTheWholeBody) {
  HttpRequestParser parser(kLimits);
  // Two of the four announced body bytes have come, so the request is unfinished, not faulty.
  EXPECT_EQ(parser.Parse("POST /a HTTP/1.1\r\nContent-Length: 4\r\n\r\nab"), State::NeedMore);
  // The same parser gets the request again from its first byte, now with the whole body. Passing
  // just the missing "cd" would break the way Parse is called throughout these tests.
  EXPECT_EQ(parser.Parse("POST /a HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcd"), State::Complete);
  EXPECT_EQ(parser.Request().body, "abcd");
}

}  // namespace
}  // namespace server
