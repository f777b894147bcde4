#include "server/push/push_service.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "server/accounts/account_answers.h"
#include "server/http/bad_request.h"
#include "server/push/notification_request.h"
#include "server/relay/secret_token.h"
#include "server/storage/storage_error.h"

namespace server {

namespace answers = account_answers;

namespace {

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

int64_t UnixSeconds(ServerClock::TimePoint moment) {
  return std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count();
}

}  // namespace

PushService::PushService(PushStore& store, ServerClock& clock, PushServiceOptions options)
    : _store(store),
      _clock(clock),
      _registrations(options.registrationsPerAddress, options.maxLimitedKeys),
      _posts(options.postsPerDevice, options.maxLimitedKeys),
      _polls(options.pollsPerDevice, options.maxLimitedKeys),
      _refusals(options.refusalLogInterval, options.maxLoggedPeers) {}

PushService::~PushService() {
  _refusals.FlushAll();
  _refusals.LogTotals();
}

void PushService::AddRoutes(HttpFront& front) {
  const auto route = [this](HttpResponse (PushService::*handler)(const HttpRequest&)) {
    return [this, handler](const HttpRequest& request) { return Guarded(request, handler); };
  };
  front.AddRoute("POST", "/v1/push/devices", route(&PushService::Register));
  front.AddRoute("POST", "/v1/push/notifications", route(&PushService::Post));
  front.AddRoute("POST", "/v1/push/deliveries", route(&PushService::Deliver));
}

HttpResponse PushService::Guarded(const HttpRequest& request, HttpResponse (PushService::*route)(const HttpRequest&)) {
  _refusals.Flush(Clock::now());
  try {
    return (this->*route)(request);
  } catch (const BadRequest& error) {
    return Refuse(request.peer, RefusalKind::BadRequest, answers::Error(400, error.what()));
  } catch (const StorageError& error) {
    engine::Log::Error(fmt::format("push storage failed: {}", error.what()));
    return Refuse(request.peer, RefusalKind::StorageDown, answers::StorageUnavailable());
  }
}

HttpResponse PushService::Register(const HttpRequest& request) {
  if (const auto wait = _registrations.Take(request.peer, Clock::now())) {
    return Refuse(request.peer, RefusalKind::AddressRate, answers::TooManyRequests(*wait));
  }
  TextField(ObjectBody(request.body), "app_id", kMaxAppIdBytes);
  const std::string playerId = NewSecretToken();
  const std::string pushToken = NewSecretToken();
  _store.AddDevice(playerId, pushToken);
  return Json(201, {{"player_id", playerId}, {"push_token", pushToken}});
}

HttpResponse PushService::Post(const HttpRequest& request) {
  const NotificationRequest notification = NotificationRequest::Parse(request.body);
  if (const auto wait = _posts.Take(notification.playerId, Clock::now())) {
    return Refuse(request.peer, RefusalKind::AddressRate, answers::TooManyRequests(*wait));
  }
  if (!_store.IsKnownPlayer(notification.playerId)) throw BadRequest("unknown player id");
  const int64_t id = _store.AddNotification(notification.playerId, notification.text, notification.sendAtUnixSeconds);
  return Json(200, {{"id", id}, {"recipients", 1}});
}

HttpResponse PushService::Deliver(const HttpRequest& request) {
  const nlohmann::json body = ObjectBody(request.body);
  const std::string playerId = TextField(body, "player_id", NotificationRequest::kMaxPlayerIdBytes);
  const std::string pushToken = TextField(body, "push_token", NotificationRequest::kMaxPlayerIdBytes);
  if (const auto wait = _polls.Take(playerId, Clock::now())) {
    return Refuse(request.peer, RefusalKind::AddressRate, answers::TooManyRequests(*wait));
  }
  nlohmann::json notifications = nlohmann::json::array();
  for (const DueNotification& due : _store.TakeDue(playerId, pushToken, UnixSeconds(_clock.Now()))) {
    notifications.push_back({{"id", due.id}, {"text", due.text}});
  }
  return Json(200, {{"notifications", notifications}});
}

HttpResponse PushService::Refuse(const std::string& peer, RefusalKind kind, HttpResponse response) {
  _refusals.Record(peer, kind, Clock::now());
  return response;
}

}  // namespace server
