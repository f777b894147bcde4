#pragma once

#include <chrono>

namespace platform {

// What ConnectUsingSettings connects with. Where the online back end finds its server is that back
// end's own setting.
struct ServerSettings {
  bool startInOfflineMode = false;
  // How long after a link lost in an online room the service keeps reconnecting to take this peer's
  // slot back; it should match the room's player time-to-live. Zero: a lost link ends the room.
  std::chrono::milliseconds rejoinWindow{0};
};

}  // namespace platform
