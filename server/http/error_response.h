#pragma once

#include <string_view>

#include "server/http/http_response.h"

namespace server {

// {"error": message} with `status`. Bytes of the message that are not UTF-8 are replaced, so an
// error can always be written out.
HttpResponse ErrorResponse(int status, std::string_view message);

}  // namespace server
