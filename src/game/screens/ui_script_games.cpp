/*
 * Plays the click sound for the games-service buttons and fits the main menu to the sign-in state.
 */
#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "game/gameplay/game_service_script.h"
#include "game/screens/ui_script.h"

namespace game {

void UIScript::Click_BtnPlayService() { PlayButtonSound(); }

void UIScript::Click_BtnLeaderboard() { PlayButtonSound(); }

void UIScript::Click_BtnAchievement() { PlayButtonSound(); }

// Reads the state afresh on each call, so a sign-in or sign-out shows only after the next call.
void UIScript::UpdatePlayServiceUI() const {
  const bool signedIn = GameServiceScript::Client().IsSignedIn();
  if (engine::GameObject* button = _data.btnAchievement.Get()) button->SetActive(signedIn);
  if (engine::GameObject* button = _data.btnLeaderboard.Get()) button->SetActive(signedIn);
  if (engine::UiImage* image = _data.imgBtnPlayStore.Get()) {
    image->SetColor(signedIn ? engine::Color{1, 0, 0, 1} : engine::Color::White());
  }
}

}  // namespace game
