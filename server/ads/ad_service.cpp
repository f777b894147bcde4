/*
 * Answers advert requests over HTTP with a creative as JSON, with 204 when there is none to show,
 * or with a counted refusal. Answer reads the clock once and passes the time to Serve, which
 * parses the body, charges the device's rate limit, looks up the unit and picks a creative. Faults
 * in the request travel as BadRequest up to Answer, while the rate limit's refusal is returned
 * directly with its Retry-After header.
 */
#include "server/ads/ad_service.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "server/ads/ad_request.h"
#include "server/http/bad_request.h"
#include "server/http/http_front.h"

namespace server {
namespace {

using Json = nlohmann::json;
using Clock = RateLimiter::Clock;

constexpr size_t kMaxDevices = 100'000;
constexpr std::chrono::seconds kRefusalLogInterval{10};
constexpr size_t kMaxLoggedPeers = 64;
// How long a full-screen advert counts down before it may be closed, and how long a video runs.
constexpr int kInterstitialSeconds = 5;
constexpr int kVideoSeconds = 6;

Json ErrorBody(const std::string& message) { return {{"error", message}}; }

std::string RatingName(ContentRating rating) {
  switch (rating) {
    case ContentRating::G:
      return "G";
    case ContentRating::PG:
      return "PG";
    case ContentRating::T:
      return "T";
    case ContentRating::MA:
      return "MA";
  }
  return "G";
}

int SecondsOf(AdFormat format) {
  if (format == AdFormat::Interstitial) return kInterstitialSeconds;
  if (format == AdFormat::RewardedVideo) return kVideoSeconds;
  return 0;
}

}  // namespace

// The limiter is built from _options, so _options must be declared before _perDevice. At 2
// requests a second the burst is 6; a rate under 1/3 gives a burst below 1, which RateLimiter
// refuses by throwing.
AdService::AdService(AdServiceOptions options)
    : _options(std::move(options)),
      _perDevice(RateLimit{3 * _options.requestsPerSecondPerDevice, _options.requestsPerSecondPerDevice},
                 kMaxDevices),
      _refusals(kRefusalLogInterval, kMaxLoggedPeers) {}

AdService::~AdService() {
  _refusals.FlushAll();
}

void AdService::AddRoutes(HttpFront& front) {
  // The handler keeps `this`, so the service must outlive the front's use of the route.
  front.AddRoute("POST", "/v1/ads/request", [this](const HttpRequest& request) { return Answer(request); },
                 AdLimits::kMaxBodyBytes);
}

HttpResponse AdService::Answer(const HttpRequest& request) {
  const Clock::time_point now = Clock::now();
  // A peer's window that has run out is logged here, when the next request arrives.
  _refusals.Flush(now);
  try {
    return Serve(request, now);
  } catch (const BadRequest& error) {
    return Refuse(request.peer, RefusalKind::BadRequest, 400, error.what(), now);
  }
}

HttpResponse AdService::Serve(const HttpRequest& request, Clock::time_point now) {
  const AdRequest ad = ParseAdRequest(request.body);
  // Charged before the unit is looked up, so requests for an unknown unit also use up the device's
  // tokens.
  if (const auto wait = _perDevice.Take(ad.device, now)) {
    HttpResponse refused = Refuse(request.peer, RefusalKind::AddressRate, 429, "too many requests", now);
    refused.headers.emplace_back("Retry-After", std::to_string(wait->count()));
    return refused;
  }
  const auto unit = _options.units.find(ad.unit);
  if (unit == _options.units.end()) throw BadRequest("unknown unit \"" + ad.unit + "\"");
  const std::vector<AdCreative> fitting = CreativesFitting(unit->second, ad);
  if (_options.noFill || fitting.empty()) return HttpResponse{204, "application/json", "", {}};
  size_t turn = 0;
  {
    const std::lock_guard lock(_servedMutex);
    // One counter per format, moved on only when an advert is about to be served.
    turn = _served[unit->second]++;
  }
  // The remainder fits the shared counter to this request's list: with two creatives, turns 0, 1
  // and 2 give the first, the second and the first again. An empty list was answered above, so the
  // divisor is not zero.
  const AdCreative& creative = fitting[turn % fitting.size()];
  const Json body = {{"unit", ad.unit},
                     {"format", AdFormatName(unit->second)},
                     {"seconds", SecondsOf(unit->second)},
                     {"personalised", !ad.underAgeOfConsent},
                     {"creative",
                      {{"id", creative.id},
                       {"rating", RatingName(creative.rating)},
                       {"seed", creative.seed},
                       {"palette", creative.palette},
                       {"headline", creative.headline},
                       {"click_url", creative.clickUrl}}}};
  return HttpResponse{200, "application/json", body.dump(), {}};
}

HttpResponse AdService::Refuse(const std::string& peer, RefusalKind kind, int status, const std::string& message,
                               Clock::time_point now) {
  _refusals.Record(peer, kind, now);
  return HttpResponse{status, "application/json", ErrorBody(message).dump(), {}};
}

}  // namespace server
