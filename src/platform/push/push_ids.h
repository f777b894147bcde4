#pragma once

#include <optional>
#include <string>

namespace platform {

// This device as the push service knows it; either part may be absent (not registered yet, or
// notifications switched off: no token).
struct PushIds {
  std::optional<std::string> userId;
  std::optional<std::string> pushToken;
};

}  // namespace platform
