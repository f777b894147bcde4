/*
 * Looks for a rival's ball on every Update, so joining and leaving need no event; the badge and
 * the text are touched only when what they show changes.
 */
#include "game/scenes/ui/rival_score.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/player_script.h"
#include "game/online/network_script.h"
#include "platform/net/network_view.h"

namespace game {

// _shown starts out true, so this first call gets past Show's early return and really hides the
// badge.
void RivalScore::Start() { Show(false); }

PlayerScript* RivalScore::FindRival() {
  // Looked up again while the ref is empty, so the object may appear after this component.
  if (!_players) _players = GetRuntime().Find(NetworkScript::kPlayersObjectName);
  engine::GameObject* players = _players.Get();
  if (!players) return nullptr;
  for (engine::Transform* child : players->GetTransform().Children()) {
    engine::GameObject& ball = child->Object();
    const auto* view = ball.GetComponent<platform::NetworkView>();
    if (view && !view->IsMine()) {
      if (auto* script = ball.GetComponent<PlayerScript>()) return script;
    }
  }
  return nullptr;
}

void RivalScore::Show(bool shown) {
  if (shown == _shown) return;
  _shown = shown;
  if (engine::GameObject* badge = _data.badge.Get()) badge->SetActive(shown);
}

void RivalScore::Update() {
  const PlayerScript* rival = FindRival();
  Show(rival != nullptr);
  if (!rival || rival->Score() == _scoreShown) return;
  _scoreShown = rival->Score();
  if (engine::UiText* text = _data.score.Get()) text->SetText(std::to_string(_scoreShown));
}

}  // namespace game
