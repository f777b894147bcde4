#include "platform/http/http_url.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/http/http_error.h"
#include "support/test_name.h"

namespace platform {
namespace {

using ::testing::HasSubstr;

struct GoodUrl {
  const char* name;
  const char* text;
  const char* host;
  uint16_t port;
  const char* target;
};

class HttpUrlGoodTest : public ::testing::TestWithParam<GoodUrl> {};

TEST_P(HttpUrlGoodTest, SplitsHostPortAndTarget) {
  const HttpUrl url = HttpUrl::Parse(GetParam().text);
  EXPECT_EQ(url.host, GetParam().host);
  EXPECT_EQ(url.port, GetParam().port);
  EXPECT_EQ(url.target, GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, HttpUrlGoodTest,
    ::testing::Values(GoodUrl{"AddressAndPort", "http://127.0.0.1:28080/", "127.0.0.1", 28080, "/"},
                      GoodUrl{"NoPortNoPath", "http://example.org", "example.org", 80, "/"},
                      GoodUrl{"CapitalSchemeHostCaseKept", "HTTP://Time.Example.org:8080/a/b?c=d", "Time.Example.org",
                              8080, "/a/b?c=d"},
                      GoodUrl{"QueryWithoutPath", "http://host?x=1", "host", 80, "/?x=1"},
                      GoodUrl{"FragmentDropped", "http://host/page#part", "host", 80, "/page"},
                      GoodUrl{"Ipv6WithPort", "http://[::1]:9000/health", "::1", 9000, "/health"},
                      GoodUrl{"Ipv6Alone", "http://[::1]", "::1", 80, "/"},
                      GoodUrl{"HostPunctuationAndHighestPort", "http://my_host-1.local:65535", "my_host-1.local", 65535,
                              "/"}),
    test_support::CaseName());

struct BadUrl {
  const char* name;
  const char* text;
  const char* why;
};

class HttpUrlBadTest : public ::testing::TestWithParam<BadUrl> {};

TEST_P(HttpUrlBadTest, IsRefusedNamingTheTextAndTheFault) {
  try {
    HttpUrl::Parse(GetParam().text);
    FAIL() << "accepted " << GetParam().text;
  } catch (const HttpError& error) {
    EXPECT_EQ(error.Kind(), HttpErrorKind::BadUrl);
    EXPECT_EQ(error.Url(), GetParam().text);
    EXPECT_THAT(error.what(), HasSubstr(GetParam().text));
    EXPECT_THAT(error.what(), HasSubstr(GetParam().why));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, HttpUrlBadTest,
    ::testing::Values(BadUrl{"Https", "https://example.org/", "https is not supported"},
                      BadUrl{"OtherScheme", "ftp://example.org/", "must start with http://"},
                      BadUrl{"NoScheme", "example.org", "must start with http://"},
                      BadUrl{"Empty", "", "must start with http://"},
                      BadUrl{"NothingAfterTheScheme", "http://", "no host"},
                      BadUrl{"PortWithoutHost", "http://:80/", "no host"},
                      BadUrl{"UserInfo", "http://user:pass@host/", "user info"},
                      BadUrl{"PortZero", "http://host:0/", "port must be a number from 1 to 65535"},
                      BadUrl{"PortTooHigh", "http://host:65536/", "port must be a number from 1 to 65535"},
                      BadUrl{"EmptyPort", "http://host:/", "port must be a number from 1 to 65535"},
                      BadUrl{"LetterInThePort", "http://host:8o/", "port must be a number from 1 to 65535"},
                      BadUrl{"SignInTheHost", "http://ho$t/", "characters a host name cannot have"},
                      BadUrl{"Ipv6Unclosed", "http://[::1/", "closing ']'"},
                      BadUrl{"Ipv6Malformed", "http://[zz]/", "malformed IPv6 host"},
                      BadUrl{"TextAfterTheIpv6Host", "http://[::1]x/", "after the IPv6 host"},
                      BadUrl{"SpaceInThePath", "http://host/a b", "spaces and control characters"},
                      BadUrl{"LineBreakInThePath", "http://host/\r\nX: y", "spaces and control characters"}),
    test_support::CaseName());

}  // namespace
}  // namespace platform
