#include "game/services/platform_services.h"

#include <memory>

#include "game/services/reminder_script.h"
#include "platform/android/android_settings.h"
#include "platform/net/enet_backend.h"
#include "platform/net/relay_link_settings.h"

namespace game {

PlatformServices::PlatformServices(engine::Runtime& runtime, const engine::Settings& settings, bool headless)
    : _multiplayer(runtime), _bridge(runtime, platform::AndroidBridgeOptionsFromSettings(settings, headless)),
      _push(runtime, {.serverUrl = settings.GetString(ReminderScript::kServerUrlSetting)}) {
  // Offline play runs on the service's own loopback; online, on the relay link.
  _multiplayer.SetOnlineBackend(std::make_unique<platform::EnetBackend>(platform::RelayLinkSettingsFrom(settings)));
}

}  // namespace game
