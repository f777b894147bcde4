#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A plain-HTTP address split for the client: http://host[:port][/path][?query]. The scheme is
// matched without regard to case; the port defaults to 80; an IPv6 host is written in brackets;
// a fragment (#...) is dropped, as it is never sent.
struct HttpUrl {
  std::string host;    // without brackets
  uint16_t port = 80;  // 1 to 65535
  std::string target;  // path and query as sent in the request line, "/" at least

  // Throws HttpError (BadUrl) naming the text and what is wrong with it: another scheme (https is
  // not supported), user info, an empty or malformed host, a bad port, spaces or control characters.
  static HttpUrl Parse(std::string_view url);
  // A server's root for appending "/v1/..." paths: checked as Parse does, without trailing '/'.
  static std::string ServerRoot(std::string url);
};

}  // namespace platform
