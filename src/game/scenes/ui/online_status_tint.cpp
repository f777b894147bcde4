/*
 * Compares the text's string on every Update, so whoever rewrites the text need not tell this
 * component.
 */
#include "game/scenes/ui/online_status_tint.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"
#include "game/screens/ui_script.h"

namespace game {

void OnlineStatusTint::Update() {
  if (auto* text = Object().GetComponent<engine::UiText>()) {
    text->SetColor(text->Text() == UIScript::kOnlineYes ? _online : _offline);
  }
}

}  // namespace game
