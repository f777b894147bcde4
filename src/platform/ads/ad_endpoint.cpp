#include "platform/ads/ad_endpoint.h"

namespace platform {

HttpRequest AdEndpoint::RequestFor(const std::string& unit, const AdRequest& request) const {
  const bool endsWithSlash = !_serverUrl.empty() && _serverUrl.back() == '/';
  return HttpRequest::PostJson(_serverUrl + (endsWithSlash ? "" : "/") + "v1/ads/request", request.Body(unit, _device));
}

}  // namespace platform
