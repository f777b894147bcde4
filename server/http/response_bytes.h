#pragma once

#include <string>
#include <string_view>

#include "server/http/http_response.h"

namespace server {

struct ResponseFraming {
  std::string_view date;  // the Date header's value
  bool headOnly = false;  // a HEAD request: the headers of the answer, no body
  bool keepAlive = true;  // "Connection: keep-alive", or "close" and the connection ends after it
};

// The status line, headers and body of `response` as one buffer, so it leaves in one write.
std::string ResponseBytes(const HttpResponse& response, const ResponseFraming& framing);

}  // namespace server
