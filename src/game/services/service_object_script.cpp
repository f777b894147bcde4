#include "game/services/service_object_script.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/services/platform_services.h"
#include "game/services/plugin_wrapper.h"

namespace game {

AdsScript* ServiceObjectScript::Ads() { return _instance ? _instance->_ads.get() : nullptr; }

void ServiceObjectScript::Awake() {
  if (_instance) {
    engine::Log::Info("a second service object destroys itself: " + Object().Name());
    GetRuntime().Destroy(Object());
    return;
  }
  _instance = this;
}

void ServiceObjectScript::Start() {
  if (_instance != this) return;
  GetRuntime().DontDestroyOnLoad(Object());
  auto* services = GetRuntime().Service<PlatformServices>();
  if (!services) {
    engine::Log::Warning("service object: no platform services, so no adverts in this run");
    return;
  }
  _ads = std::make_unique<AdsScript>(services->Ads(), services->AdvertUnits(), &PluginWrapper::ShowToast);
  if (_data.doubleCoinEarned) _ads->DoubleCoinEarned.Add(_data.doubleCoinEarned);
  _ads->Start();
}

void ServiceObjectScript::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

}  // namespace game
