#pragma once

#include <string_view>

namespace platform {

// Shows a delivered notification on the desktop. Without a desktop notification service (tests,
// CI, a headless run) it is one log line:
//   notification: Don't miss the excitement play Plunkfield
class DesktopNotifier {
 public:
  static constexpr std::string_view kLogPrefix = "notification: ";

  void Show(std::string_view text) const;
};

}  // namespace platform
