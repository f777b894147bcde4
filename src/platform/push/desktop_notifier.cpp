#include "platform/push/desktop_notifier.h"

#include <libnotify/notify.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace platform {

struct DesktopNotifier::Shown {
  NotifyNotification* notification = nullptr;
  std::function<void()> onOpened;
  bool opened = false;
  bool closed = false;
};

namespace {

// Without a session bus the library would try to start one; there is no desktop to show on then.
bool HasSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address && *address;
}

// "default" is the action a click on the notification's body invokes.
constexpr const char* kOpenAction = "default";

}  // namespace

DesktopNotifier::DesktopNotifier() : _serviceReady(HasSessionBus() && notify_init(kAppName)) {}

DesktopNotifier::~DesktopNotifier() {
  for (Shown& shown : _shown) g_object_unref(G_OBJECT(shown.notification));
  if (_serviceReady) notify_uninit();
}

void DesktopNotifier::Show(std::string_view text, std::function<void()> onOpened) {
  if (_serviceReady) {
    const std::string body(text);
    Shown& shown = _shown.emplace_back();
    shown.notification = notify_notification_new(kAppName, body.c_str(), nullptr);
    shown.onOpened = std::move(onOpened);
    // The service calls back into the game's main loop (Dispatch), never on another thread.
    notify_notification_add_action(
        shown.notification, kOpenAction, "Open",
        [](NotifyNotification*, char*, gpointer entry) { static_cast<Shown*>(entry)->opened = true; }, &shown,
        nullptr);
    g_signal_connect(shown.notification, "closed",
                     G_CALLBACK(+[](NotifyNotification*, gpointer entry) { static_cast<Shown*>(entry)->closed = true; }),
                     &shown);
    GError* error = nullptr;
    if (notify_notification_show(shown.notification, &error)) return;
    g_object_unref(G_OBJECT(shown.notification));
    _shown.pop_back();
    engine::Log::Warning(std::string("the desktop notification service refused a notification: ") +
                         (error ? error->message : "no reason given"));
    if (error) g_error_free(error);
  }
  engine::Log::Info(std::string(kLogPrefix) + std::string(text));
}

void DesktopNotifier::Dispatch() {
  if (!_serviceReady) return;
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  for (auto shown = _shown.begin(); shown != _shown.end();) {
    // Handed on after the library is done with the entry: the handler may show another notification.
    const bool opened = std::exchange(shown->opened, false);
    if (opened && shown->onOpened) shown->onOpened();
    if (shown->closed) {
      g_object_unref(G_OBJECT(shown->notification));
      shown = _shown.erase(shown);
    } else {
      ++shown;
    }
  }
}

}  // namespace platform
