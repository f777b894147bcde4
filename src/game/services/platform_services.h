#pragma once

#include "engine/app/settings.h"
#include "engine/core/runtime.h"
#include "platform/android/android_bridge.h"
#include "platform/net/multiplayer_service.h"
#include "platform/push/push_client.h"

namespace game {

// The client sides of the outside services the game's scenes expect to find: the multiplayer
// service (offline on its loopback, online over the relay link of the "relay.*" settings) and the Android bridge with its toasts
// and share sheet. Make it after the engine's systems and before the first scene loads; it must
// die before them.
class PlatformServices {
 public:
  PlatformServices(engine::Runtime& runtime, const engine::Settings& settings, bool headless);

  platform::MultiplayerService& Multiplayer() { return _multiplayer; }
  platform::AndroidBridge& Bridge() { return _bridge; }
  platform::PushClient& Push() { return _push; }

 private:
  platform::MultiplayerService _multiplayer;
  platform::AndroidBridge _bridge;
  platform::PushClient _push;  // the reminders' push service, at the "push.server_url" setting
};

}  // namespace game
