#pragma once

#include <functional>

#include "server/http/http_request.h"
#include "server/http/http_response.h"

namespace server {

// Runs on one of the front's worker threads, several at once: it must be thread-safe. It may throw
// BadRequest (answered 400 with its message) or anything else (answered 500 "internal error").
using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

}  // namespace server
