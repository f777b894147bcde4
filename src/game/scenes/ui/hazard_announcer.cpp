#include "game/scenes/ui/hazard_announcer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/animator.h"
#include "engine/ui/ui_text.h"

namespace game {
namespace {
// A tenth of a second at 60 frames a second: soon enough for a banner, and the look is not free.
constexpr int64_t kFramesBetweenLooks = 6;
}  // namespace

HazardAnnouncer::HazardAnnouncer(SceneData data)
    : _data(std::move(data)), _announced(_data.hazards.size(), false), _features(_data.hazards.size()) {}

void HazardAnnouncer::Start() {
  for (const auto& object : Object().GetScene().Objects()) {
    // A land's feature hangs under its land; the shaft's spike strips stand at the root.
    if (!object->GetTransform().Parent()) continue;
    for (size_t i = 0; i < _data.hazards.size(); ++i) {
      for (const std::string& tag : _data.hazards[i].tags) {
        if (object->CompareTag(tag)) _features[i].emplace_back(object.get());
      }
    }
  }
}

bool HazardAnnouncer::ShowsInView(size_t hazard) const {
  const engine::Camera* camera = engine::Camera::Main(GetRuntime());
  if (!camera) return false;
  // The steering buttons cover the lowest fifth of the screen: what is behind them has not shown.
  const float halfHeight = camera->OrthographicSize();
  const float low = camera->GetTransform().Position().y - halfHeight * 0.6f;
  const float high = camera->GetTransform().Position().y + halfHeight;
  for (const engine::Ref<engine::GameObject>& feature : _features[hazard]) {
    const engine::GameObject* object = feature.Get();
    if (!object || !object->ActiveInHierarchy()) continue;
    const float y = object->GetTransform().Position().y;
    if (y > low && y < high) return true;
  }
  return false;
}

void HazardAnnouncer::Announce(const Hazard& hazard) {
  if (engine::UiText* text = _data.text.Get()) text->SetText(hazard.line);
  if (engine::Animator* banner = _data.banner.Get()) banner->SetTrigger(engine::Animator::kShowTrigger);
  engine::Log::Info("New hazard: " + hazard.line);
}

void HazardAnnouncer::Update() {
  if (--_framesToNextLook > 0) return;
  _framesToNextLook = kFramesBetweenLooks;
  for (size_t i = 0; i < _data.hazards.size(); ++i) {
    if (_announced[i] || !ShowsInView(i)) continue;
    _announced[i] = true;
    Announce(_data.hazards[i]);
    // One line at a time: the next kind waits until this one's banner is gone, and a look later.
    _framesToNextLook =
        static_cast<int64_t>(std::ceil(_data.showSeconds / engine::GameTime::kFrameSeconds)) + kFramesBetweenLooks;
    break;
  }
  if (std::all_of(_announced.begin(), _announced.end(), [](bool done) { return done; })) SetEnabled(false);
}

}  // namespace game
