#include "platform/push/desktop_notifier.h"

#include <string>

#include "engine/core/log.h"

namespace platform {

void DesktopNotifier::Show(std::string_view text) const {
  engine::Log::Info(std::string(kLogPrefix) + std::string(text));
}

}  // namespace platform
