#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/key_code.h"
#include "game/bot/bot_pilot_plan.h"

namespace engine {
class Collider2D;
}

namespace game {

// An autopilot for demos and for measuring the game (plunkfield --bot): it clicks through the
// title, the game-mode choice and the tutorial like a player, then each frame reads the lands, their
// coins, spikes, cards and goals and the ball's motion from the scene, lets PlanTargetX choose where
// to head and holds A or D (SteerKey) to get there, as a player's keys would.
// When the game ends it logs "Bot: survived S s, goals G, coins C, ended at (X, Y)" and asks the app
// to quit. Disabled or removed, it lets go of the key it holds, so a player can take over.
// Lives in the scene that survives loads; its decisions come from the scene alone, so a seed
// replays a bot game exactly. Main thread only.
class BotPilot : public engine::Component {
 public:
  // How a game is reached: the bot clicks through the menus into single player itself, or leaves
  // the menus to an input script (which may take it into a two-player race) and only steers.
  enum class Menus { ClickedByBot, LeftToScript };

  explicit BotPilot(Menus menus = Menus::ClickedByBot) : _menus(menus) {}
  void Update() override;
  void OnDisable() override;

 private:
  void ClickThroughMenus();
  void Steer();
  void Hold(engine::KeyCode key);
  // The shaft's ends, read from its walls and spike strips (found once per scene); none while a part
  // is missing.
  std::optional<BotShaft> Shaft();

  engine::KeyCode _held = engine::KeyCode::None;
  std::optional<double> _playStartedAt;
  bool _reported = false;
  int64_t _nextClickFrame = 0;
  engine::Ref<engine::Collider2D> _leftWall, _rightWall, _topSpikes, _bottomSpikes;
  Menus _menus;
};

}  // namespace game
