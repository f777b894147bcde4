#pragma once

#include <functional>
#include <list>
#include <string_view>

namespace platform {

// Shows a delivered notification through the desktop's notification service (freedesktop, over
// the D-Bus session bus), which the player may open by clicking it. Without one (tests, CI, a
// headless run) it is one log line, and cannot be opened:
//   notification: Don't miss the excitement play Plunkfield
// Main thread only.
class DesktopNotifier {
 public:
  static constexpr std::string_view kLogPrefix = "notification: ";
  static constexpr const char* kAppName = "Plunkfield";

  DesktopNotifier();
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // `onOpened` runs, from within Dispatch, when the player opens the notification.
  void Show(std::string_view text, std::function<void()> onOpened);
  // Hands on what the notification service has said since the last call (a notification opened
  // or closed); called once a frame.
  void Dispatch();

 private:
  struct Shown;
  bool _serviceReady = false;  // a session bus was there and the library started
  std::list<Shown> _shown;     // until the service says each is closed
};

}  // namespace platform
