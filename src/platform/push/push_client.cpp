#include "platform/push/push_client.h"

#include <SDL.h>

#include <exception>
#include <fstream>
#include <sstream>

#include "engine/app/app_facts.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/window_backend.h"
#include "platform/http/http_request.h"
#include "platform/http/http_url.h"

namespace platform {

namespace {

nlohmann::json AnswerBody(const std::optional<HttpResponse>& answer) {
  if (!answer) return {{"error", "no answer from the push service"}};
  nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
  if (body.is_discarded()) return {{"error", "HTTP " + std::to_string(answer->status)}};
  return body;
}

// The text under `key` of an answer's object; "" for anything else.
std::string TextOf(const nlohmann::json& body, const char* key) {
  if (!body.is_object()) return "";
  const auto found = body.find(key);
  return found != body.end() && found->is_string() ? found->get<std::string>() : "";
}

// The ids kept from an earlier run, when the file holds a whole pair.
std::optional<PushIds> ReadDevice(const std::filesystem::path& file) {
  if (file.empty()) return std::nullopt;
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json ids = nlohmann::json::parse(text.str(), nullptr, false);
  if (!ids.is_object() || !ids.contains("player_id") || !ids["player_id"].is_string() || !ids.contains("push_token") ||
      !ids["push_token"].is_string()) {
    engine::Log::Warning("push: " + file.string() + " holds no device ids; registering a new device");
    return std::nullopt;
  }
  return PushIds{ids["player_id"].get<std::string>(), ids["push_token"].get<std::string>()};
}

void WriteDevice(const std::filesystem::path& file, const PushIds& ids) {
  if (file.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::trunc);
  out << nlohmann::json({{"player_id", *ids.userId}, {"push_token", *ids.pushToken}}).dump();
  if (!out) engine::Log::Warning("push: cannot keep the device ids in " + file.string());
}

}  // namespace

PushClient::PushClient(engine::Runtime& runtime, PushClientOptions options)
    : _runtime(runtime), _options(std::move(options)) {
  _options.serverUrl = HttpUrl::ServerRoot(std::move(_options.serverUrl));
  _runtime.SetService<PushClient>(this);
}

PushClient::~PushClient() {
  if (_runtime.Service<PushClient>() == this) _runtime.SetService<PushClient>(nullptr);
}

PushClient& PushClient::StartInit(std::string appId) {
  _appId = std::move(appId);
  return *this;
}

PushClient& PushClient::HandleNotificationOpened(OpenedHandler handler) {
  _opened = std::move(handler);
  return *this;
}

void PushClient::EndInit() {
  if (!_options.device) _options.device = ReadDevice(_options.deviceFile);
  if (_options.device) {
    _ids = *_options.device;
    _idsKnown = true;
    return;
  }
  Register();
}

void PushClient::Register() {
  if (_registering) return;  // a scene loaded again while the first registration runs
  _registering = true;
  Send("/v1/push/devices", nlohmann::json({{"app_id", _appId}}).dump(), std::nullopt,
       [this](const std::optional<HttpResponse>& answer) { Registered(answer); });
}

void PushClient::IdsAvailable(IdsCallback callback) {
  if (_idsKnown) {
    callback(_ids);
  } else {
    _waitingForIds.push_back(std::move(callback));
  }
}

void PushClient::PostNotification(const Map& map, ResponseCallback onSuccess, ResponseCallback onFailure) {
  Send("/v1/push/notifications", map.dump(), _ids.pushToken,
       [onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](const std::optional<HttpResponse>& answer) {
         const nlohmann::json body = AnswerBody(answer);
         if (answer && answer->IsSuccess()) {
           if (onSuccess) onSuccess(body);
         } else if (onFailure) {
           onFailure(body);
         }
       });
}

void PushClient::Update(std::chrono::steady_clock::time_point now) {
  _notifier.Dispatch();
  for (auto flight = _inFlight.begin(); flight != _inFlight.end();) {
    if (!flight->answer.IsDone()) {
      ++flight;
      continue;
    }
    std::optional<HttpResponse> answer;
    try {
      answer = flight->answer.await_resume();
    } catch (const std::exception&) {
      // No answer: the callback hears of it as such.
    }
    const auto done = std::move(flight->done);
    flight = _inFlight.erase(flight);
    done(answer);
  }
  if (!_idsKnown || !_ids.userId || !_ids.pushToken || _polling) return;
  if (!_nextPoll) _nextPoll = now + _options.pollInterval;
  if (now < *_nextPoll) return;
  _nextPoll = now + _options.pollInterval;
  _polling = true;
  Send("/v1/push/deliveries", nlohmann::json({{"player_id", *_ids.userId}}).dump(), _ids.pushToken,
       [this](const std::optional<HttpResponse>& answer) { Delivered(answer); });
}

void PushClient::Send(const char* path, std::string body, const std::optional<std::string>& pushToken,
                      std::function<void(const std::optional<HttpResponse>&)> done) {
  HttpRequest request = HttpRequest::PostJson(_options.serverUrl + path, std::move(body));
  if (pushToken) request.headers.emplace_back("Authorization", "Bearer " + *pushToken);
  _inFlight.push_back({_http.SendAsync(std::move(request), _options.timeout), std::move(done)});
}

void PushClient::Registered(const std::optional<HttpResponse>& answer) {
  _registering = false;
  const nlohmann::json body = AnswerBody(answer);
  const std::string playerId = TextOf(body, "player_id");
  const std::string pushToken = TextOf(body, "push_token");
  if (answer && answer->IsSuccess() && !playerId.empty() && !pushToken.empty()) {
    _ids = {playerId, pushToken};
    WriteDevice(_options.deviceFile, _ids);
  } else {
    const std::string why = TextOf(body, "error");
    engine::Log::Warning("push: this device is not registered for notifications (" +
                         (why.empty() ? "HTTP " + std::to_string(answer ? answer->status : 0) : why) + ")");
  }
  _idsKnown = true;
  for (const IdsCallback& callback : std::exchange(_waitingForIds, {})) callback(_ids);
}

void PushClient::Delivered(const std::optional<HttpResponse>& answer) {
  _polling = false;
  if (answer && (answer->status == 401 || answer->status == 403)) {
    // The service does not know these ids (its data was reset, or the ids file is not this
    // device's): no reminder would ever reach them, so the device registers afresh.
    engine::Log::Warning("push: the service does not know this device's ids; registering it again");
    _ids = {};
    _idsKnown = false;
    _options.device.reset();
    _nextPoll.reset();
    Register();
    return;
  }
  if (!answer || !answer->IsSuccess()) return;  // polled again at the next interval
  const nlohmann::json body = AnswerBody(answer);
  const auto notifications = body.find("notifications");
  if (notifications == body.end() || !notifications->is_array()) return;
  for (const nlohmann::json& notification : *notifications) {
    const std::string text = TextOf(notification, "text");
    if (text.empty()) continue;
    if (GameInFocus() && _inFocus == InFocusDisplay::None) {
      Opened({text});  // the player is in the game already: it takes the notification itself
    } else {
      _notifier.Show(text, [this, text] {
        engine::Log::Info("push: the player opened the notification \"" + text + "\"");
        BringGameToFront();
        Opened({text});
      });
    }
  }
}

bool PushClient::GameInFocus() const {
  const auto* facts = _runtime.Service<engine::AppFacts>();
  return facts && !facts->IsPaused();
}

void PushClient::BringGameToFront() const {
  auto* renderer = _runtime.Service<engine::Renderer>();
  auto* window = renderer ? dynamic_cast<engine::WindowBackend*>(&renderer->Backend()) : nullptr;
  if (window) SDL_RaiseWindow(window->NativeWindow());
}

void PushClient::Opened(const OpenedNotification& notification) const {
  if (_opened) _opened(notification);
}

}  // namespace platform
