/*
 * Shows the tutorial pages and leads from them into the countdown. ShowTutorial opens page 0 and
 * starts a task that brings in the close button after a delay. The arrows go through
 * ChangeTutorial, which wraps at both ends, and ShowTutorialPage alone checks the index against
 * the list. ClickClose_Tutorial hides the panel and starts the game.
 */
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game/screens/ui_script.h"

namespace game {
namespace {
constexpr double kCloseButtonDelaySeconds = 1.0;  // real time
}

void UIScript::Start_Tutorial() {
  SetPanel(_data.tutorialPanel.Get(), false);
  SetObjectActive(_data.closeButton_Tutorial, false);
}

void UIScript::ShowTutorial() {
  _tutorialIndex = 0;
  ShowTutorialPage(0);
  SetPanel(_data.tutorialPanel.Get(), true);
  // A wait left from an earlier opening is stopped, or its close button would appear too early for
  // this one.
  if (_onShowTutorial.Running()) StopTask(_onShowTutorial);
  _onShowTutorial = StartTask("OnShowTutorial", OnShowTutorial());
}

engine::Task UIScript::OnShowTutorial() {
  // Real time keeps the delay at one second whatever the time scale is.
  co_await engine::WaitRealtime(kCloseButtonDelaySeconds);
  SetObjectActive(_data.closeButton_Tutorial, true);
  // Dropping the handle as the last step leaves the next ShowTutorial nothing to stop.
  _onShowTutorial = {};
}

void UIScript::ClickLeft_Tutorial() {
  PlayButtonSound();
  ChangeTutorial(_tutorialIndex - 1);
}

void UIScript::ClickRight_Tutorial() {
  PlayButtonSound();
  ChangeTutorial(_tutorialIndex + 1);
}

void UIScript::ChangeTutorial(int32_t index) {
  // For an empty list last is -1, so the page asked for is -1 or 0, and ShowTutorialPage turns
  // both away.
  const int32_t last = static_cast<int32_t>(_data.tutoriaList.size()) - 1;
  if (index < 0) {
    ShowTutorialPage(last);
  } else if (index > last) {
    ShowTutorialPage(0);
  } else {
    ShowTutorialPage(index);
  }
}

void UIScript::ShowTutorialPage(int32_t index) {
  // Pages come with the scene; without a picture there is no page to show (reported in Awake).
  if (index < 0 || index >= static_cast<int32_t>(_data.tutoriaList.size())) return;
  _tutorialIndex = index;
  const auto page = static_cast<size_t>(index);
  if (page < _data.tutorialImageTextList_Tutorial.size()) {
    WriteText(_data.textTutorial_Tutorial, _data.tutorialImageTextList_Tutorial[page]);
  }
  if (engine::UiImage* picture = _data.tutoriaImage.Get()) picture->SetSprite(_data.tutoriaList[page]);
  // Players count from 1: index 0 of 4 pages reads "1 / 4".
  WriteText(_data.infoText_Tutorial, std::to_string(_tutorialIndex + 1) + " / " + std::to_string(_data.tutoriaList.size()));
}

void UIScript::ClickClose_Tutorial() {
  PlayButtonSound();
  if (engine::UiGroup* panel = _data.tutorialPanel.Get()) panel->Object().SetActive(false);
  const GameControllerScript* controller = GameControllerScript::Instance();
  // The ball is claimed before the countdown starts; without a controller or a player, the
  // countdown starts all the same.
  if (PlayerScript* ball = controller ? controller->Player() : nullptr) ball->ClaimPV();
  StartCountDown();
}

}  // namespace game
