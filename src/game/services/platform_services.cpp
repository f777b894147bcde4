/*
 * Owns the platform clients and ties them to the runtime. The constructor reads the settings, then
 * registers the object as a system and as a service. The push and advert clients are built on
 * first use from the options kept here, and BeginFrame drives the advert client once it exists.
 */
#include "game/services/platform_services.h"

#include <spdlog/fmt/fmt.h>

#include <functional>
#include <memory>

#include "engine/app/app_facts.h"
#include "game/services/reminder_script.h"
#include "platform/android/android_settings.h"
#include "platform/http/server_url_setting.h"
#include "platform/net/enet_backend.h"
#include "platform/net/relay_link_settings.h"

namespace game {

namespace {

constexpr const char* kPushDeviceFile = "push_device.json";

platform::PushClientOptions PushOptions(engine::Runtime& runtime, const engine::Settings& settings) {
  platform::PushClientOptions options{.serverUrl = platform::CheckedServerUrl(settings, ReminderScript::kServerUrlSetting)};
  // Without AppFacts there is no data folder, and deviceFile keeps its default.
  if (const auto* facts = runtime.Service<engine::AppFacts>())
    options.deviceFile = facts->PersistentDataPath() / kPushDeviceFile;
  return options;
}

// The advert server's rate limit counts by device: one name per installation (its data folder).
std::string AdvertDevice(const engine::Runtime& runtime) {
  const auto* facts = runtime.Service<engine::AppFacts>();
  // Hashing the folder path gives the same name for the same folder and keeps the path itself out
  // of it. Without AppFacts the hash is 0 and the name ends in sixteen zeros.
  const size_t place = facts ? std::hash<std::string>{}(facts->PersistentDataPath().string()) : 0;
  return fmt::format("plunkfield-{:016x}", place);
}

}  // namespace

PlatformServices::PlatformServices(engine::Runtime& runtime, const engine::Settings& settings, bool headless)
    : _runtime(runtime),
      _pushOptions(PushOptions(runtime, settings)),
      _adSettings(AdSettings::From(settings)),
      _multiplayer(runtime),
      _bridge(runtime, platform::AndroidBridgeOptionsFromSettings(settings, headless)) {
  // Offline play runs on the service's own loopback; online, on the relay link.
  _multiplayer.SetOnlineBackend(std::make_unique<platform::EnetBackend>(platform::RelayLinkSettingsFrom(settings)));
  // Registered last: a setting that throws above leaves the runtime with no pointer to a
  // half-built object.
  _runtime.AddSystem(*this);
  _runtime.SetService<PlatformServices>(this);
}

PlatformServices::~PlatformServices() {
  // The slot is cleared only while it still points here, so a newer instance keeps its
  // registration.
  if (_runtime.Service<PlatformServices>() == this) _runtime.SetService<PlatformServices>(nullptr);
  _runtime.RemoveSystem(*this);
}

platform::PushClient& PlatformServices::Push() {
  if (!_push) _push = std::make_unique<platform::PushClient>(_runtime, _pushOptions);
  return *_push;
}

platform::AdvertisingClient& PlatformServices::Ads() {
  if (!_ads) {
    _ads = std::make_unique<platform::AdvertisingClient>(platform::AdEndpoint(_adSettings.serverUrl, AdvertDevice(_runtime)));
  }
  return *_ads;
}

void PlatformServices::BeginFrame() {
  // Tests the member instead of calling Ads(), which would build the client on the first frame.
  if (!_ads) return;
  _ads->Update();
  // Unscaled time keeps adverts moving while the game is paused at time scale 0.
  _ads->Advance(_runtime.Time().UnscaledDeltaTime());
}

}  // namespace game
