#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class UiText;
}  // namespace engine

namespace game {

// Names each kind of row hazard once, the first time one shows in the main camera's view above the
// steering buttons: the banner's text is set to that hazard's line and its animator plays "Show" (a
// RevealOnShow beside it hides it again after showSeconds; a second kind waits until then). Only the lands' features count: the shaft's own spike strips are there from
// the start. The features are gathered once, at Start, from the announcer's scene (the rows make
// all of theirs when the scene is built); it looks every few frames and switches itself off once
// every kind has been named.
// Main thread only.
class HazardAnnouncer : public engine::Component {
 public:
  struct Hazard {
    std::vector<std::string> tags;  // any of these
    std::string line;               // "SPIKES! ..."
  };
  struct SceneData {
    engine::Ref<engine::UiText> text;
    engine::Ref<engine::Animator> banner;
    // How long the banner shows a line, its fade included: the next kind is not named before it is gone.
    float showSeconds = 0;
    std::vector<Hazard> hazards;  // in order of priority when two first show together
  };

  explicit HazardAnnouncer(SceneData data);

  void Start() override;
  void Update() override;

 private:
  bool ShowsInView(size_t hazard) const;
  void Announce(const Hazard& hazard);

  const SceneData _data;
  std::vector<bool> _announced;
  std::vector<std::vector<engine::Ref<engine::GameObject>>> _features;  // per hazard
  int64_t _framesToNextLook = 0;
};

}  // namespace game
