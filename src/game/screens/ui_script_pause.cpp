/*
 * Turns the application's pause event into a held game. Start_Pause subscribes, and
 * OnApplicationPause lets Pause run once while a game is under way. Getting focus back resumes
 * nothing: the hold ends with a key seen by Update_Pause or with Click_Resume, both through
 * Resume.
 */
#include "engine/app/app_facts.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/gameplay/game_controller_script.h"
#include "game/screens/ui_script.h"
#include "platform/net/multiplayer_service.h"

// The pause overlay: a desktop window that loses focus holds a single-player game until the player
// comes back and says so.
namespace game {

void UIScript::Start_Pause() {
  SetPanel(_data.pausePanel.Get(), false);
  auto* facts = GetRuntime().Service<engine::AppFacts>();
  if (!facts) return;
  // The handler holds a Ref, not this, so an event arriving after the screen has gone finds null
  // and does nothing.
  const engine::Ref<UIScript> self(this);
  _pauseHandler = facts->OnPause.Add([self](bool pause) {
    if (UIScript* ui = self.Get()) ui->OnApplicationPause(pause);
  });
}

void UIScript::OnDestroy() {
  if (!_pauseHandler) return;
  if (auto* facts = GetRuntime().Service<engine::AppFacts>()) facts->OnPause.Remove(*_pauseHandler);
  _pauseHandler.reset();
}

void UIScript::OnApplicationPause(bool pause) {
  if (pause && !_isPaused && IsGameUnderWay()) Pause();
}

bool UIScript::IsGameUnderWay() const {
  const auto* network = GetRuntime().Service<platform::MultiplayerService>();
  // In an online room the other player goes on, so stopping time here would hold only one side.
  if (network && network->InOnlineRoom()) return false;
  const GameControllerScript* controller = _gameCtrl.Get();
  return _onCountdown.IsSet() || (controller && controller->Status() == GameStatus::Play);
}

void UIScript::Pause() {
  _isPaused = true;
  GetRuntime().Time().SetTimeScale(0);
  StopTurn();
  SetPanel(_data.pausePanel.Get(), true);
  engine::Log::Debug("Game paused");
}

void UIScript::Resume() {
  _isPaused = false;
  GetRuntime().Time().SetTimeScale(1);
  SetPanel(_data.pausePanel.Get(), false);
  engine::Log::Debug("Game resumed");
}

void UIScript::Click_Resume() {
  if (_isPaused) Resume();
}

// Returns whether the hold was on when the call began, so the frame whose key resumes the game
// still yields true.
bool UIScript::Update_Pause() {
  if (!_isPaused) return false;
  const auto* input = GetRuntime().Service<engine::Input>();
  if (input && input->AnyKeyDown()) Resume();
  return true;
}

}  // namespace game
