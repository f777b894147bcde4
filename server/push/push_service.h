#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "server/accounts/rate_limiter.h"
#include "server/accounts/refusal_log.h"
#include "server/http/http_front.h"
#include "server/http/http_request.h"
#include "server/http/http_response.h"
#include "server/push/push_store.h"

namespace server {

struct PushServiceOptions {
  // Device registrations of one address.
  RateLimit registrationsPerAddress{.burst = 10, .perSecond = 1.0 / 6};
  // Notifications one device posts: a player leaving the game again and again.
  RateLimit postsPerDevice{.burst = 10, .perSecond = 1.0 / 3};
  // Polls for due notifications of one device: one every two seconds, with room for retries.
  RateLimit pollsPerDevice{.burst = 10, .perSecond = 1.0};
  size_t maxLimitedKeys = 100'000;
  std::chrono::seconds refusalLogInterval{10};
  size_t maxLoggedPeers = 1'000;
};

// Reminder notifications from a device to itself, as JSON over HTTP:
//   POST /v1/push/devices        {"app_id"}             -> 201 {"player_id", "push_token"}
//   POST /v1/push/notifications  the notification map   -> 200 {"id", "recipients": 1}
//   POST /v1/push/deliveries     {"player_id"}          -> 200 {"notifications": [{"id", "text"}]}
// A post and a poll carry the device's push token as "Authorization: Bearer <token>" and reach only
// the player id that token was issued with: nobody else can post to a device or read its
// notifications. A notification is stored before it is answered and handed out once, by the first
// poll at or after its time on the server's clock. Refusals: 400 with {"error"}, 401 without a
// token, 403 for a token that is not the player id's, 429 with Retry-After; each counted in the
// refusal log. A device's limits count only its own authenticated requests, so a stranger who
// knows a player id cannot use up that device's allowance.
class PushService {
 public:
  static constexpr size_t kMaxAppIdBytes = 64;

  PushService(PushStore& store, ServerClock& clock, PushServiceOptions options);
  ~PushService();
  PushService(const PushService&) = delete;
  PushService& operator=(const PushService&) = delete;

  void AddRoutes(HttpFront& front);

 private:
  using Clock = RefusalLog::Clock;
  HttpResponse Register(const HttpRequest& request);
  HttpResponse Post(const HttpRequest& request);
  HttpResponse Deliver(const HttpRequest& request);
  // Answers BadRequest and the limits' refusals the same way on every route.
  HttpResponse Guarded(const HttpRequest& request, HttpResponse (PushService::*route)(const HttpRequest&));
  HttpResponse Refuse(const std::string& peer, RefusalKind kind, HttpResponse response);

  PushStore& _store;
  ServerClock& _clock;
  RateLimiter _registrations;
  RateLimiter _posts;
  RateLimiter _polls;
  RefusalLog _refusals;
};

}  // namespace server
