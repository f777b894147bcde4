#include "platform/push/desktop_notifier.h"

#include <libnotify/notify.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace platform {

namespace {

// Without a session bus the library would try to start one; there is no desktop to show on then.
bool HasSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address && *address;
}

}  // namespace

DesktopNotifier::DesktopNotifier() : _serviceReady(HasSessionBus() && notify_init(kAppName)) {}

DesktopNotifier::~DesktopNotifier() {
  if (_serviceReady) notify_uninit();
}

void DesktopNotifier::Show(std::string_view text) const {
  if (_serviceReady) {
    const std::string body(text);
    NotifyNotification* notification = notify_notification_new(kAppName, body.c_str(), nullptr);
    GError* error = nullptr;
    const bool shown = notify_notification_show(notification, &error);
    g_object_unref(G_OBJECT(notification));
    if (shown) return;
    engine::Log::Warning(std::string("the desktop notification service refused a notification: ") +
                         (error ? error->message : "no reason given"));
    if (error) g_error_free(error);
  }
  engine::Log::Info(std::string(kLogPrefix) + std::string(text));
}

}  // namespace platform
