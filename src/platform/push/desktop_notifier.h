#pragma once

#include <string_view>

namespace platform {

// Shows a delivered notification through the desktop's notification service (freedesktop, over
// the D-Bus session bus). Without one (tests, CI, a headless run) it is one log line:
//   notification: Don't miss the excitement play Plunkfield
class DesktopNotifier {
 public:
  static constexpr std::string_view kLogPrefix = "notification: ";
  static constexpr const char* kAppName = "Plunkfield";

  DesktopNotifier();
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  void Show(std::string_view text) const;

 private:
  bool _serviceReady = false;  // a session bus was there and the library started
};

}  // namespace platform
