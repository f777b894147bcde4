#include "server/http/error_response.h"

#include <nlohmann/json.hpp>

#include <string>

namespace server {

HttpResponse ErrorResponse(int status, std::string_view message) {
  const nlohmann::json body = {{"error", std::string(message)}};
  return HttpResponse{.status = status,
                      .contentType = "application/json",
                      .body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                      .headers = {}};
}

}  // namespace server
