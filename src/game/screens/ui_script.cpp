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
#include "game/services/service_object_script.h"
#include "game/shared/scene_data_check.h"

namespace game {

UIScript::UIScript(SceneData data) : _data(std::move(data)) {}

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
    WriteText(_data.txtVersion, fmt::format("v{}", facts->Version()));
  }
  SetPanel(_data.mainMenu.Get(), true);
  SetPanel(_data.playMenu.Get(), false);
  SetObjectActive(_data.imgIsBeatHighArrow, false);
  SetObjectActive(_data.newRecordSign, false);
  for (const auto& icon : _data.yellowCard) SetObjectActive(icon, false);
  SetObjectActive(_data.redCard, false);
  SetPanel(_data.titlePanel.Get(), true);
  SetPanel(_data.gameModePanel.Get(), false);
  Start_ShopMenu();
  SetPanel(_data.gameoverMenu.Get(), false);
  Start_Tutorial();
  SetPanel(_data.aboutPanel.Get(), false);
  Start_Multiplayer();
  Start_Countdown();
  SetDailyChallengePanel(false);
  Start_Pause();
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
  if (Update_Pause()) return;
  QuitOnEscape();
  WriteDisplayTexts();
  Move(_turn);
  ShowCardIcons();
  UpdatePlayServiceUI();
  Update_ShopMenu();
}

void UIScript::SetPanel(engine::UiGroup* panel, bool isShow) {
  if (panel) panel->SetShown(isShow);
}

void UIScript::StartGame() {
  PlayButtonSound();
  SetPanel(_data.titlePanel.Get(), false);
  SetPanel(_data.gameModePanel.Get(), true);
}

void UIScript::Click_SingleplayerButton() {
  PlayButtonSound();
  SetPanel(_data.mainMenu.Get(), false);
  ShowTutorial();
  if (NetworkScript* network = NetworkScript::Instance()) network->DoConnect(true);
}

void UIScript::Click_BtnAbout() {
  PlayButtonSound();
  SetPanel(_data.aboutPanel.Get(), true);
}

void UIScript::ClickHome_About() {
  PlayButtonSound();
  SetPanel(_data.aboutPanel.Get(), false);
}

void UIScript::TurnLeft() { _turn = Turn::Left; }

void UIScript::TurnRight() { _turn = Turn::Right; }

void UIScript::StopTurn() { _turn = Turn::Neutral; }

void UIScript::Restart() {
  PlayButtonSound();
  if (NetworkScript* network = NetworkScript::Instance()) network->DoDisconnect();
  if (GameControllerScript* controller = _gameCtrl.Get()) controller->Restart();
}

void UIScript::Click_DoubleCoin() {
  PlayButtonSound();
  if (AdsScript* ads = ServiceObjectScript::Ads()) ads->ShowAdsVideo(true);
}

void UIScript::ShowGameoverMenu() {
  SetPanel(_data.gameoverMenu.Get(), true);
  SetPanel(_data.playMenu.Get(), false);
  SetPanel(_data.tutorialScreen.Get(), false);
  const GameControllerScript* controller = _gameCtrl.Get();
  if (controller && controller->IsBeatHighScore()) {
    SetObjectActive(_data.imgIsBeatHighArrow, true);
    SetObjectActive(_data.newRecordSign, true);
  }
}

void UIScript::DisableBtnDoubleCoin() {
  if (engine::UiButton* button = _data.btnDoubleCoin.Get()) button->SetInteractable(false);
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
    WriteText(_data.txtScore, std::to_string(ball->Score()));
    WriteText(_data.txtCoin, std::to_string(ball->Coin()));
    WriteText(_data.txtGameoverScore, std::to_string(ball->Score()));
    WriteText(_data.txtGameOverCoin, std::to_string(ball->Coin()));
  }
  if (const GameControllerScript* controller = _gameCtrl.Get()) {
    WriteText(_data.txtHighScore, std::to_string(controller->HighScore()));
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
  for (size_t i = 0; i < _data.yellowCard.size(); ++i) {
    SetObjectActive(_data.yellowCard[i], ball->YellowCardCount() > static_cast<int32_t>(i));
  }
  SetObjectActive(_data.redCard, ball->RedCardCount() >= 1);
}

void UIScript::ReportMissingSceneData() const {
  LogMissingSceneData(
      "UIScript",
      {
          {"txtScore", _data.txtScore},
          {"btnAchievement", _data.btnAchievement},
          {"btnLeaderboard", _data.btnLeaderboard},
          {"imgBtnPlayStore", _data.imgBtnPlayStore},
          {"txtCoin", _data.txtCoin},
          {"txtGameoverScore", _data.txtGameoverScore},
          {"txtHighScore", _data.txtHighScore},
          {"txtGameOverCoin", _data.txtGameOverCoin},
          {"mainMenu", _data.mainMenu},
          {"playMenu", _data.playMenu},
          {"gameoverMenu", _data.gameoverMenu},
          {"tutorialScreen", _data.tutorialScreen},
          {"titlePanel", _data.titlePanel},
          {"gameModePanel", _data.gameModePanel},
          {"aboutPanel", _data.aboutPanel},
          {"imgIsBeatHighArrow", _data.imgIsBeatHighArrow},
          {"newRecordSign", _data.newRecordSign},
          {"yellowCard", _data.yellowCard},
          {"redCard", _data.redCard},
          {"txtVersion", _data.txtVersion},
          {"btnDoubleCoin", _data.btnDoubleCoin},
          {"imgBall", _data.imgBall},
          {"tutorialPanel", _data.tutorialPanel},
          {"tutoriaImage", _data.tutoriaImage},
          {"tutoriaList", _data.tutoriaList},
          {"infoText_Tutorial", _data.infoText_Tutorial},
          {"textTutorial_Tutorial", _data.textTutorial_Tutorial},
          {"tutorialImageTextList_Tutorial (one text per picture)",
           _data.tutorialImageTextList_Tutorial.size() >= _data.tutoriaList.size()},
          {"closeButton_Tutorial", _data.closeButton_Tutorial},
          {"countdownPanel", _data.countdownPanel},
          {"countdownText", _data.countdownText},
          {"shopMenu", _data.shopMenu},
          {"txtShopCoin", _data.txtShopCoin},
          {"txt_CoinPrice", _data.txt_CoinPrice},
          {"txt_BuyValidation", _data.txt_BuyValidation},
          {"btnCoinPrice", _data.btnCoinPrice},
          {"dailyChallengePanel", _data.dailyChallengePanel},
          {"objChallengeBtn", _data.objChallengeBtn},
          {"contentDailyChallenge", _data.contentDailyChallenge},
          {"pausePanel", _data.pausePanel},
          {"multiplayerPanel", _data.multiplayerPanel},
          {"onlineStatus", _data.onlineStatus},
          {"roomAvailableStatus", _data.roomAvailableStatus},
          {"playerAvailableStatus", _data.playerAvailableStatus},
          {"modeMultiplayerPanel", _data.modeMultiplayerPanel},
          {"createBtn", _data.createBtn},
          {"joinBtn", _data.joinBtn},
          {"roomlistPanel", _data.roomlistPanel},
          {"content_Roomlist", _data.content_Roomlist},
          {"roomnameBtn", _data.roomnameBtn},
          {"waitingRoomPanel", _data.waitingRoomPanel},
          {"waitingRoom_Multiplayer", _data.waitingRoom_Multiplayer},
      });
}

}  // namespace game
