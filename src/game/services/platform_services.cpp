#include "game/services/platform_services.h"

#include <memory>

#include "engine/app/app_facts.h"
#include "game/services/reminder_script.h"
#include "platform/android/android_settings.h"
#include "platform/net/enet_backend.h"
#include "platform/net/relay_link_settings.h"

namespace game {

namespace {

constexpr const char* kPushDeviceFile = "push_device.json";

platform::PushClientOptions PushOptions(engine::Runtime& runtime, const engine::Settings& settings) {
  platform::PushClientOptions options{.serverUrl = settings.GetString(ReminderScript::kServerUrlSetting)};
  if (const auto* facts = runtime.Service<engine::AppFacts>())
    options.deviceFile = facts->PersistentDataPath() / kPushDeviceFile;
  return options;
}

}  // namespace

PlatformServices::PlatformServices(engine::Runtime& runtime, const engine::Settings& settings, bool headless)
    : _multiplayer(runtime),
      _bridge(runtime, platform::AndroidBridgeOptionsFromSettings(settings, headless)),
      _push(runtime, PushOptions(runtime, settings)) {
  // Offline play runs on the service's own loopback; online, on the relay link.
  _multiplayer.SetOnlineBackend(std::make_unique<platform::EnetBackend>(platform::RelayLinkSettingsFrom(settings)));
}

}  // namespace game
