#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/task.h"
#include "platform/http/http_client.h"
#include "platform/http/http_response.h"
#include "platform/push/desktop_notifier.h"
#include "platform/push/push_ids.h"

namespace platform {

// What becomes of a notification that arrives while the game is in front: None hands it straight to
// the opened-notification handler, Notification shows it as a desktop one, as when the game is in
// the background, which calls the handler (and brings the game to the front) once the player opens it.
enum class InFocusDisplay { None, Notification };

struct OpenedNotification {
  std::string text;
};

struct PushClientOptions {
  std::string serverUrl{};  // plain HTTP root of plunkfield-server
  std::chrono::milliseconds timeout{5000};
  std::chrono::milliseconds pollInterval{2000};
  // A device known from before; without it the client reads `deviceFile`, or registers a device
  // when the initialisation ends and keeps its ids there, so that a later run gets the reminders
  // an earlier one scheduled. Ids the service refuses when polled are dropped for new ones.
  std::optional<PushIds> device{};
  std::filesystem::path deviceFile{};
};

// The push service of plunkfield-server from the device's side: initialise with the app id and the
// opened-notification handler, ask for the device's ids, post a notification map; while the game
// runs it polls for the device's due notifications and shows them (InFocusDisplay). Requests run
// on the HTTP client's worker; every callback, the opened-notification handler too, runs inside
// Update, on the caller's thread.
class PushClient {
 public:
  using Map = nlohmann::ordered_json;
  using ResponseCallback = std::function<void(const nlohmann::json& response)>;
  using OpenedHandler = std::function<void(const OpenedNotification&)>;
  using IdsCallback = std::function<void(const PushIds&)>;

  // Throws HttpError (BadUrl) for an address that is not plain HTTP.
  // `runtime` finds the client as its service while it lives.
  PushClient(engine::Runtime& runtime, PushClientOptions options);
  ~PushClient();
  PushClient(const PushClient&) = delete;
  PushClient& operator=(const PushClient&) = delete;

  PushClient& StartInit(std::string appId);
  PushClient& HandleNotificationOpened(OpenedHandler handler);
  // Registers the device unless it is known already.
  void EndInit();
  void SetInFocusDisplaying(InFocusDisplay display) { _inFocus = display; }
  InFocusDisplay InFocusDisplaying() const { return _inFocus; }

  // Calls back with the device's ids once they are known (at once when they are).
  void IdsAvailable(IdsCallback callback);
  // The success callback gets the service's answer, the failure callback the service's answer or
  // {"error": why} when none came.
  void PostNotification(const Map& map, ResponseCallback onSuccess, ResponseCallback onFailure);

  // Hands answers to their callbacks and polls for due notifications every poll interval, the
  // first one interval after the first update.
  void Update(std::chrono::steady_clock::time_point now);
  // Every request sent so far has been answered (or has failed) and handed to its callback.
  bool Idle() const { return _inFlight.empty(); }

 private:
  struct InFlight {
    engine::Pending<HttpResponse> answer;
    std::function<void(const std::optional<HttpResponse>&)> done;  // nothing: no answer came
  };
  // The push token, when given, goes as the request's bearer credential.
  void Send(const char* path, std::string body, const std::optional<std::string>& pushToken,
            std::function<void(const std::optional<HttpResponse>&)> done);
  void Register();
  void Registered(const std::optional<HttpResponse>& answer);
  void Delivered(const std::optional<HttpResponse>& answer);
  // Known from the application's pause state; without the application (no AppFacts), not in focus.
  bool GameInFocus() const;
  void BringGameToFront() const;
  void Opened(const OpenedNotification& notification) const;

  engine::Runtime& _runtime;
  PushClientOptions _options;
  std::string _appId;
  OpenedHandler _opened;
  InFocusDisplay _inFocus = InFocusDisplay::None;
  PushIds _ids;
  bool _idsKnown = false;
  bool _registering = false;
  std::vector<IdsCallback> _waitingForIds;
  std::optional<std::chrono::steady_clock::time_point> _nextPoll;
  bool _polling = false;
  DesktopNotifier _notifier;
  std::list<InFlight> _inFlight;
  HttpClient _http;
};

}  // namespace platform
