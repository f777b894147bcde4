#include "game/screens/ui_script.h"

#include <spdlog/fmt/fmt.h>

#include <utility>

#include "engine/app/app_facts.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/audio_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game/online/network_script.h"
#include "game/screens/challenge_btn_script.h"

namespace game {

UIScript::UIScript(SceneData data)
    : _txtScore(data.txtScore),
      _txtCoin(data.txtCoin),
      _txtGameoverScore(data.txtGameoverScore),
      _txtHighScore(data.txtHighScore),
      _txtGameOverCoin(data.txtGameOverCoin),
      _mainMenu(data.mainMenu),
      _playMenu(data.playMenu),
      _gameoverMenu(data.gameoverMenu),
      _tutorialScreen(data.tutorialScreen),
      _imgIsBeatHighArrow(data.imgIsBeatHighArrow),
      _newRecordSign(data.newRecordSign),
      _yellowCard(std::move(data.yellowCard)),
      _redCard(data.redCard),
      _txtVersion(data.txtVersion),
      _titlePanel(data.titlePanel),
      _gameModePanel(data.gameModePanel),
      _imgBall(data.imgBall),
      _btnDoubleCoin(data.btnDoubleCoin),
      _tutorialPanel(data.tutorialPanel),
      _tutoriaImage(data.tutoriaImage),
      _tutoriaList(std::move(data.tutoriaList)),
      _infoText_Tutorial(data.infoText_Tutorial),
      _textTutorial_Tutorial(data.textTutorial_Tutorial),
      _tutorialImageTextList_Tutorial(std::move(data.tutorialImageTextList_Tutorial)),
      _closeButton_Tutorial(data.closeButton_Tutorial),
      _aboutPanel(data.aboutPanel),
      _countdownPanel(data.countdownPanel),
      _countdownText(data.countdownText),
      _countValue(data.countValue),
      _shopMenu(data.shopMenu),
      _txtShopCoin(data.txtShopCoin),
      _txt_CoinPrice(data.txt_CoinPrice),
      _txt_BuyValidation(data.txt_BuyValidation),
      _btnCoinPrice(data.btnCoinPrice),
      _dailyChallengePanel(data.dailyChallengePanel),
      _objChallengeBtn(std::move(data.objChallengeBtn)),
      _contentDailyChallenge(data.contentDailyChallenge) {}

UIScript::~UIScript() = default;

void UIScript::Awake() {
  ReportMissingSceneData();
  if (!PV()) engine::Log::Error("UIScript: its object has no network view; the countdown cannot start a game");
  RegisterRemoteCalls();
}

void UIScript::Start() {
  _gameCtrl = GameControllerScript::Instance();
  ListenToTheGame();
  if (const auto* facts = GetRuntime().Service<engine::AppFacts>()) {
    WriteText(_txtVersion, fmt::format("v{}", facts->Version()));
  }
  SetPanel(_mainMenu.Get(), true);
  SetPanel(_playMenu.Get(), false);
  SetObjectActive(_imgIsBeatHighArrow, false);
  SetObjectActive(_newRecordSign, false);
  for (const auto& icon : _yellowCard) SetObjectActive(icon, false);
  SetObjectActive(_redCard, false);
  SetPanel(_titlePanel.Get(), true);
  SetPanel(_gameModePanel.Get(), false);
  Start_ShopMenu();
  SetPanel(_gameoverMenu.Get(), false);
  Start_Tutorial();
  SetPanel(_aboutPanel.Get(), false);
  Start_Countdown();
  SetDailyChallengePanel(false);
}

void UIScript::ListenToTheGame() {
  GameControllerScript* controller = _gameCtrl.Get();
  if (!controller) return;
  const engine::Ref<UIScript> self(this);
  controller->GameEnded.Add([self](int32_t) {
    if (UIScript* ui = self.Get()) {
      ui->StopTurn();
      ui->ShowGameoverMenu();
    }
  });
  controller->DoubleCoinPaid.Add([self] {
    if (UIScript* ui = self.Get()) ui->DisableBtnDoubleCoin();
  });
}

void UIScript::Update() {
  QuitOnEscape();
  WriteDisplayTexts();
  Move(_turn);
  ShowCardIcons();
  Update_ShopMenu();
}

void UIScript::SetPanel(engine::UiGroup* panel, bool isShow) {
  if (!panel) return;
  panel->SetAlpha(isShow ? 1.0f : 0.0f);
  panel->SetInteractable(isShow);
  panel->SetBlocksRaycasts(isShow);
}

void UIScript::StartGame() {
  PlayButtonSound();
  SetPanel(_titlePanel.Get(), false);
  SetPanel(_gameModePanel.Get(), true);
}

void UIScript::Click_SingleplayerButton() {
  PlayButtonSound();
  SetPanel(_mainMenu.Get(), false);
  ShowTutorial();
  if (NetworkScript* network = NetworkScript::Instance()) network->DoConnect(true);
}

void UIScript::Click_BtnAbout() {
  PlayButtonSound();
  SetPanel(_aboutPanel.Get(), true);
}

void UIScript::ClickHome_About() {
  PlayButtonSound();
  SetPanel(_aboutPanel.Get(), false);
}

void UIScript::TurnLeft() { _turn = Turn::Left; }

void UIScript::TurnRight() { _turn = Turn::Right; }

void UIScript::StopTurn() { _turn = Turn::Neutral; }

void UIScript::Restart() {
  PlayButtonSound();
  if (NetworkScript* network = NetworkScript::Instance()) network->DoDisconnect();
  if (GameControllerScript* controller = _gameCtrl.Get()) controller->Restart();
}

void UIScript::ShowGameoverMenu() {
  SetPanel(_gameoverMenu.Get(), true);
  SetPanel(_playMenu.Get(), false);
  SetPanel(_tutorialScreen.Get(), false);
  const GameControllerScript* controller = _gameCtrl.Get();
  if (controller && controller->IsBeatHighScore()) {
    SetObjectActive(_imgIsBeatHighArrow, true);
    SetObjectActive(_newRecordSign, true);
  }
}

void UIScript::DisableBtnDoubleCoin() {
  if (engine::UiButton* button = _btnDoubleCoin.Get()) button->SetInteractable(false);
}

void UIScript::WriteText(const engine::Ref<engine::UiText>& field, std::string text) {
  if (engine::UiText* target = field.Get()) target->SetText(std::move(text));
}

void UIScript::SetObjectActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* target = object.Get()) target->SetActive(active);
}

void UIScript::PlayButtonSound() const {
  if (AudioScript* audio = AudioScript::Instance()) audio->PlayButton();
}

void UIScript::QuitOnEscape() const {
  const auto* input = GetRuntime().Service<engine::Input>();
  if (!input || !input->GetKeyDown(engine::KeyCode::Escape)) return;
  if (auto* facts = GetRuntime().Service<engine::AppFacts>()) facts->Quit();
}

void UIScript::WriteDisplayTexts() const {
  const GameControllerScript* instance = GameControllerScript::Instance();
  if (const PlayerScript* ball = instance ? instance->Player() : nullptr) {
    WriteText(_txtScore, std::to_string(ball->Score()));
    WriteText(_txtCoin, std::to_string(ball->Coin()));
    WriteText(_txtGameoverScore, std::to_string(ball->Score()));
    WriteText(_txtGameOverCoin, std::to_string(ball->Coin()));
  }
  if (const GameControllerScript* controller = _gameCtrl.Get()) {
    WriteText(_txtHighScore, std::to_string(controller->HighScore()));
  }
}

void UIScript::Move(Turn turn) const {
  const GameControllerScript* instance = GameControllerScript::Instance();
  PlayerScript* ball = instance ? instance->Player() : nullptr;
  if (!ball) return;
  if (turn == Turn::Right) ball->TurnRight();
  if (turn == Turn::Left) ball->TurnLeft();
}

void UIScript::ShowCardIcons() const {
  const GameControllerScript* instance = GameControllerScript::Instance();
  const PlayerScript* ball = instance ? instance->Player() : nullptr;
  if (!ball) return;
  for (size_t i = 0; i < _yellowCard.size(); ++i) {
    SetObjectActive(_yellowCard[i], ball->YellowCardCount() > static_cast<int32_t>(i));
  }
  SetObjectActive(_redCard, ball->RedCardCount() >= 1);
}

void UIScript::ReportMissingSceneData() const {
  const std::pair<const char*, bool> required[] = {
      {"txtScore", static_cast<bool>(_txtScore)},
      {"txtCoin", static_cast<bool>(_txtCoin)},
      {"txtGameoverScore", static_cast<bool>(_txtGameoverScore)},
      {"txtHighScore", static_cast<bool>(_txtHighScore)},
      {"txtGameOverCoin", static_cast<bool>(_txtGameOverCoin)},
      {"mainMenu", static_cast<bool>(_mainMenu)},
      {"playMenu", static_cast<bool>(_playMenu)},
      {"gameoverMenu", static_cast<bool>(_gameoverMenu)},
      {"tutorialScreen", static_cast<bool>(_tutorialScreen)},
      {"imgIsBeatHighArrow", static_cast<bool>(_imgIsBeatHighArrow)},
      {"newRecordSign", static_cast<bool>(_newRecordSign)},
      {"redCard", static_cast<bool>(_redCard)},
      {"txtVersion", static_cast<bool>(_txtVersion)},
      {"titlePanel", static_cast<bool>(_titlePanel)},
      {"gameModePanel", static_cast<bool>(_gameModePanel)},
      {"btnDoubleCoin", static_cast<bool>(_btnDoubleCoin)},
      {"tutorialPanel", static_cast<bool>(_tutorialPanel)},
      {"tutoriaImage", static_cast<bool>(_tutoriaImage)},
      {"tutoriaList", !_tutoriaList.empty()},
      {"infoText_Tutorial", static_cast<bool>(_infoText_Tutorial)},
      {"textTutorial_Tutorial", static_cast<bool>(_textTutorial_Tutorial)},
      {"tutorialImageTextList_Tutorial (one text per picture)",
       _tutorialImageTextList_Tutorial.size() >= _tutoriaList.size()},
      {"closeButton_Tutorial", static_cast<bool>(_closeButton_Tutorial)},
      {"aboutPanel", static_cast<bool>(_aboutPanel)},
      {"countdownPanel", static_cast<bool>(_countdownPanel)},
      {"countdownText", static_cast<bool>(_countdownText)},
  };
  for (const auto& [name, present] : required) {
    if (!present) engine::Log::Error(fmt::format("UIScript: the scene gives no {}", name));
  }
}

}  // namespace game
