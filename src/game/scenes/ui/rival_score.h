#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class UiText;
}  // namespace engine

namespace game {

class PlayerScript;

// The other player's score in a race, beside this player's own: while a ball under "Players" belongs
// to another peer, `badge` shows and `score` reads that ball's Score() (its owner's count); with no
// such ball the badge is hidden. Main thread only.
class RivalScore : public engine::Component {
 public:
  struct SceneData {
    engine::Ref<engine::GameObject> badge;
    engine::Ref<engine::UiText> score;
  };

  explicit RivalScore(SceneData data) : _data(std::move(data)) {}

  void Start() override;
  void Update() override;

 private:
  PlayerScript* FindRival();
  void Show(bool shown);

  const SceneData _data;
  engine::Ref<engine::GameObject> _players;
  bool _shown = true;
  int32_t _scoreShown = -1;
};

}  // namespace game
