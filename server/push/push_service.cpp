/*
 * Serves three POST routes through which a device registers, schedules notifications for itself
 * and fetches those that are due. Each request enters through `Guarded`, which runs the handler
 * and turns its exceptions into answers, while handlers send their own refusals through `Refuse`
 * so that they are counted. Posts and polls check the token, then the body, then ownership, then
 * the rate limit, and touch the notifications only after that. Limits and the refusal log run on
 * `Clock`, while due times are judged by `_clock`.
 */
#include "server/push/push_service.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "server/accounts/account_answers.h"
#include "server/http/bad_request.h"
#include "server/push/notification_request.h"
#include "server/push/push_credential.h"
#include "server/relay/secret_token.h"
#include "server/storage/storage_error.h"

namespace server {

namespace answers = account_answers;

namespace {

// `dump` throws on a string that is not UTF-8; notification texts were checked for that when they
// were posted.
HttpResponse Json(int status, const nlohmann::json& body) { return {status, "application/json", body.dump(), {}}; }

nlohmann::json ObjectBody(std::string_view body) {
  nlohmann::json object = nlohmann::json::parse(body, nullptr, false);
  if (object.is_discarded() || !object.is_object()) throw BadRequest("the body is not a JSON object");
  return object;
}

std::string TextField(const nlohmann::json& object, const char* key, size_t maxBytes) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) throw BadRequest(std::string("\"") + key + "\" is not a text");
  const std::string& text = found->get_ref<const std::string&>();
  if (text.empty() || text.size() > maxBytes) {
    throw BadRequest(fmt::format("\"{}\" must be 1 to {} bytes", key, maxBytes));
  }
  return text;
}

// Drops the fraction of a second: 12.9 s gives 12, so a notification set for 13 is not due before
// the clock reaches 13.
int64_t UnixSeconds(ServerClock::TimePoint moment) {
  return std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count();
}

HttpResponse NoCredential() {
  HttpResponse response = answers::Error(401, "the request needs the device's push token as \"Authorization: Bearer\"");
  // HTTP requires this header on a 401, naming the scheme to use.
  response.headers.emplace_back("WWW-Authenticate", "Bearer");
  return response;
}

// The same answer for an unknown player id and a token of another device: a stranger learns
// nothing about which player ids exist.
HttpResponse NotTheOwner() { return answers::Error(403, "the push token is not that player id's"); }

}  // namespace

PushService::PushService(PushStore& store, ServerClock& clock, PushServiceOptions options)
    : _store(store),
      _clock(clock),
      _registrations(options.registrationsPerAddress, options.maxLimitedKeys),
      _posts(options.postsPerDevice, options.maxLimitedKeys),
      _polls(options.pollsPerDevice, options.maxLimitedKeys),
      _refusals(options.refusalLogInterval, options.maxLoggedPeers) {}

// Writes out what the refusal log still holds, then its totals, before the members go.
PushService::~PushService() {
  _refusals.FlushAll();
  _refusals.LogTotals();
}

void PushService::AddRoutes(HttpFront& front) {
  // Wraps a handler so that it runs inside `Guarded`. The wrapper keeps `this`, so the service
  // must outlive the front's use of these routes.
  const auto route = [this](HttpResponse (PushService::*handler)(const HttpRequest&)) {
    return [this, handler](const HttpRequest& request) { return Guarded(request, handler); };
  };
  front.AddRoute("POST", "/v1/push/devices", route(&PushService::Register));
  front.AddRoute("POST", "/v1/push/notifications", route(&PushService::Post));
  front.AddRoute("POST", "/v1/push/deliveries", route(&PushService::Deliver));
}

HttpResponse PushService::Guarded(const HttpRequest& request, HttpResponse (PushService::*route)(const HttpRequest&)) {
  // Done on every request, whether or not it is refused, so that pending refusals do not have to
  // wait for the next refusal to be written.
  _refusals.Flush(Clock::now());
  try {
    return (this->*route)(request);
  } catch (const BadRequest& error) {
    return Refuse(request.peer, RefusalKind::BadRequest, answers::Error(400, error.what()));
  } catch (const StorageError& error) {
    // The details of a storage failure go to the log only; the client gets the general answer for
    // unavailable storage.
    engine::Log::Error(fmt::format("push storage failed: {}", error.what()));
    return Refuse(request.peer, RefusalKind::StorageDown, answers::StorageUnavailable());
  }
}

HttpResponse PushService::Register(const HttpRequest& request) {
  // Counted by peer address, as there is no device yet, and before the body is read, so a
  // malformed registration uses up the allowance too.
  if (const auto wait = _registrations.Take(request.peer, Clock::now())) {
    return Refuse(request.peer, RefusalKind::AddressRate, answers::TooManyRequests(*wait));
  }
  // Called for its check alone: the app id must be present and within its limit, but it is not
  // stored.
  TextField(ObjectBody(request.body), "app_id", kMaxAppIdBytes);
  const std::string playerId = NewSecretToken();
  const std::string pushToken = NewSecretToken();
  _store.AddDevice(playerId, pushToken);
  // The only time the push token is sent out: the store keeps just its hash, so it cannot be given
  // again.
  return Json(201, {{"player_id", playerId}, {"push_token", pushToken}});
}

HttpResponse PushService::Post(const HttpRequest& request) {
  const std::optional<std::string> token = PushCredential::BearerToken(request);
  if (!token) return Refuse(request.peer, RefusalKind::WrongCredential, NoCredential());
  const NotificationRequest notification = NotificationRequest::Parse(request.body);
  // Must come before the limit below, whose key is the player id named in the body: only the owner
  // may draw on that allowance.
  if (!_store.Owns(*token, notification.playerId)) {
    return Refuse(request.peer, RefusalKind::WrongCredential, NotTheOwner());
  }
  if (const auto wait = _posts.Take(notification.playerId, Clock::now())) {
    return Refuse(request.peer, RefusalKind::AddressRate, answers::TooManyRequests(*wait));
  }
  // The id is the one the store gave the row, and a later poll returns the same id with the text.
  const int64_t id = _store.AddNotification(notification.playerId, notification.text, notification.sendAtUnixSeconds);
  return Json(200, {{"id", id}, {"recipients", 1}});
}

HttpResponse PushService::Deliver(const HttpRequest& request) {
  const std::optional<std::string> token = PushCredential::BearerToken(request);
  if (!token) return Refuse(request.peer, RefusalKind::WrongCredential, NoCredential());
  const std::string playerId =
      TextField(ObjectBody(request.body), "player_id", NotificationRequest::kMaxPlayerIdBytes);
  if (!_store.Owns(*token, playerId)) return Refuse(request.peer, RefusalKind::WrongCredential, NotTheOwner());
  // Polls have a limiter of their own, so frequent polling does not use up the device's posts.
  if (const auto wait = _polls.Take(playerId, Clock::now())) {
    return Refuse(request.peer, RefusalKind::AddressRate, answers::TooManyRequests(*wait));
  }
  // Starts as an empty array, so a poll with nothing due answers {"notifications": []} rather than
  // null.
  nlohmann::json notifications = nlohmann::json::array();
  for (const DueNotification& due : _store.TakeDue(playerId, UnixSeconds(_clock.Now()))) {
    notifications.push_back({{"id", due.id}, {"text", due.text}});
  }
  return Json(200, {{"notifications", notifications}});
}

// Records the refusal and hands the response back unchanged, so a handler can refuse in a single
// return statement.
HttpResponse PushService::Refuse(const std::string& peer, RefusalKind kind, HttpResponse response) {
  _refusals.Record(peer, kind, Clock::now());
  return response;
}

}  // namespace server
