#pragma once

#include <map>
#include <mutex>
#include <string>

#include "server/accounts/rate_limiter.h"
#include "server/accounts/refusal_log.h"
#include "server/ads/ad_creatives.h"
#include "server/http/http_request.h"
#include "server/http/http_response.h"

namespace server {

class HttpFront;

struct AdServiceOptions {
  std::map<std::string, AdFormat> units = {{"plunkfield-banner", AdFormat::Banner},
                                           {"plunkfield-interstitial", AdFormat::Interstitial},
                                           {"plunkfield-rewarded-video", AdFormat::RewardedVideo}};
  bool noFill = false;  // answer every good request with "no fill", so clients can be tested without adverts
  double requestsPerSecondPerDevice = 2;
};

// POST /v1/ads/request: the creative a unit shows next, as JSON, or 204 when nothing fills it.
// Bodies over AdLimits::kMaxBodyBytes are refused by the front (413) before they are read.
class AdService {
 public:
  explicit AdService(AdServiceOptions options);
  // Logs the refusals not logged yet.
  ~AdService();
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  void AddRoutes(HttpFront& front);
  HttpResponse Answer(const HttpRequest& request);

 private:
  HttpResponse Serve(const HttpRequest& request, RateLimiter::Clock::time_point now);
  HttpResponse Refuse(const std::string& peer, RefusalKind kind, int status, const std::string& message,
                      RateLimiter::Clock::time_point now);

  AdServiceOptions _options;
  RateLimiter _perDevice;
  RefusalLog _refusals;
  std::map<AdFormat, size_t> _served;  // rotates the creatives of each format
  std::mutex _servedMutex;
};

}  // namespace server
