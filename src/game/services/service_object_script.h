#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "game/services/ads_script.h"

namespace game {

// The service object's script: the one object of the run that carries the adverts' rules
// (AdsScript) with their restart count and their adverts. The first one keeps its object alive
// across scene loads and starts the adverts; any later one destroys its whole object at once, so
// handlers, counts and adverts are never doubled.
class ServiceObjectScript final : public engine::Component {
 public:
  struct SceneData {
    // Pays the coins of the game just ended a second time, when the offer's video has earned it.
    std::function<void()> doubleCoinEarned;
  };

  explicit ServiceObjectScript(SceneData data) : _data(std::move(data)) {}

  // The adverts of the live service object, or null before it has started.
  static AdsScript* Ads();
  static ServiceObjectScript* Instance() { return _instance; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  inline static ServiceObjectScript* _instance = nullptr;
  SceneData _data;
  std::unique_ptr<AdsScript> _ads;
};

}  // namespace game
