#pragma once

#include <memory>

#include "engine/app/settings.h"
#include "engine/core/engine_system.h"
#include "engine/core/runtime.h"
#include "game/services/ad_settings.h"
#include "platform/ads/advertising_client.h"
#include "platform/android/android_bridge.h"
#include "platform/net/multiplayer_service.h"
#include "platform/push/push_client.h"

namespace game {

// The client sides of the outside services the game's scenes expect to find: the multiplayer
// service (offline on its loopback, online over the relay link of the "relay.*" settings), the
// Android bridge with its toasts and share sheet, and the advert and push clients, which are made
// only when a scene first asks for them, so a game that never shows an advert or posts a
// reminder pays nothing for them. Each frame, before the scripts run, it hands the advert
// client's answers over and moves the adverts on screen on by real time, so a paused game does
// not stop an advert's countdown. Make it after the engine's systems and before the first scene
// loads; it must die before them. The runtime finds it as its service. Main thread only.
class PlatformServices final : public engine::EngineSystem {
 public:
  // Throws std::invalid_argument naming the setting for an unusable "ads.*" value.
  PlatformServices(engine::Runtime& runtime, const engine::Settings& settings, bool headless);
  ~PlatformServices() override;
  PlatformServices(const PlatformServices&) = delete;
  PlatformServices& operator=(const PlatformServices&) = delete;

  platform::MultiplayerService& Multiplayer() { return _multiplayer; }
  platform::AndroidBridge& Bridge() { return _bridge; }
  // The reminders' push service, at the "push.server_url" setting.
  platform::PushClient& Push();
  // The advert server's client, at the "ads.server_url" setting.
  platform::AdvertisingClient& Ads();
  const AdUnits& AdvertUnits() const { return _adSettings.units; }
  bool AdsMade() const { return _ads != nullptr; }
  bool PushMade() const { return _push != nullptr; }

  void BeginFrame() override;

 private:
  engine::Runtime& _runtime;
  platform::PushClientOptions _pushOptions;
  AdSettings _adSettings;
  platform::MultiplayerService _multiplayer;
  platform::AndroidBridge _bridge;
  std::unique_ptr<platform::PushClient> _push;
  std::unique_ptr<platform::AdvertisingClient> _ads;
};

}  // namespace game
