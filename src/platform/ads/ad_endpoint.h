#pragma once

#include <string>
#include <utility>

#include "platform/ads/ad_request.h"
#include "platform/http/http_request.h"

namespace platform {

// Where this device asks for its adverts: the server's base URL ("http://host:port") and the
// device's own identifier, which the server's rate limit counts by.
class AdEndpoint {
 public:
  AdEndpoint(std::string serverUrl, std::string device) : _serverUrl(std::move(serverUrl)), _device(std::move(device)) {}

  // The HTTP request that loads `request` for `unit`; its answer is read by ReadAdAnswer.
  HttpRequest RequestFor(const std::string& unit, const AdRequest& request) const;

 private:
  std::string _serverUrl;
  std::string _device;
};

}  // namespace platform
