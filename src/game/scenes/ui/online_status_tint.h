#pragma once

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace game {

// Colours the lobby's connection status, the UiText on its object, by what the screen controller
// wrote into it: `online` for UIScript::kOnlineYes, `offline` for anything else. Decoration only.
// Main thread only.
class OnlineStatusTint : public engine::Component {
 public:
  OnlineStatusTint(engine::Color online, engine::Color offline) : _online(online), _offline(offline) {}

  void Update() override;

 private:
  engine::Color _online;
  engine::Color _offline;
};

}  // namespace game
