#include "game/screens/challenge_btn_script.h"

#include <spdlog/fmt/fmt.h>

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/audio_script.h"
#include "game/gameplay/coin_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/progress/daily_challenge.h"
#include "game/services/plugin_wrapper.h"
#include "game/shared/scene_data_check.h"

namespace game {

ChallengeBtnScript::ChallengeBtnScript(SceneData data) : _data(std::move(data)) {}

void ChallengeBtnScript::Awake() {
  LogMissingSceneData("ChallengeBtnScript", {{"text", _data.text},
                                             {"claimBtn", _data.claimBtn},
                                             {"coinGet", _data.coinGet},
                                             {"iconBtn", _data.iconBtn},
                                             {"coinIcon", _data.coinIcon},
                                             {"checkIcon", _data.checkIcon}});
}

void ChallengeBtnScript::InitiateButton(DailyChallenge& challenge) {
  if (engine::UiText* text = _data.text.Get()) {
    text->SetText(fmt::format("{} ({}/{})", challenge.Description, challenge.Progress(), challenge.Target));
  }
  if (engine::UiText* coinGet = _data.coinGet.Get()) coinGet->SetText(fmt::format("{}", challenge.CoinGet));
  SetBtn(challenge.IsClaimed(), challenge.Progress() >= challenge.Target);
  engine::UiButton* button = _data.claimBtn.Get();
  if (!button) return;
  if (_clickBinding) button->OnClick().Remove(*_clickBinding);
  _clickBinding = button->OnClick().Add([this, &challenge] { ClickBtn(challenge); });
}

void ChallengeBtnScript::SetBtn(bool isClaim, bool isUnlock) {
  engine::UiButton* button = _data.claimBtn.Get();
  if (button) button->SetInteractable(isUnlock);
  engine::UiImage* icon = _data.iconBtn.Get();
  engine::UiText* coinGet = _data.coinGet.Get();
  if (isClaim) {
    if (button) button->SetInteractable(false);
    if (icon) icon->SetSprite(_data.checkIcon);
    if (coinGet) coinGet->Object().SetActive(false);
    return;
  }
  if (coinGet) coinGet->Object().SetActive(true);
  if (icon) icon->SetSprite(_data.coinIcon);
}

void ChallengeBtnScript::ClickBtn(DailyChallenge& challenge) {
  if (challenge.Progress() < challenge.Target) {
    PluginWrapper::ShowToast(kNotComplete);
    return;
  }
  if (challenge.IsClaimed()) {
    PluginWrapper::ShowToast(kAlreadyClaimed);
    return;
  }
  GameControllerScript* controller = GameControllerScript::Instance();
  CoinScript* wallet = controller ? controller->Coin() : nullptr;
  // Without a wallet the reward would be lost, so the challenge stays claimable.
  if (!wallet) {
    engine::Log::Error("ChallengeBtnScript: no coin wallet; the reward stays unclaimed");
    return;
  }
  wallet->SetValue(wallet->Value() + static_cast<float>(challenge.CoinGet));
  challenge.SetIsClaimed(true);
  InitiateButton(challenge);
  if (AudioScript* audio = AudioScript::Instance()) audio->PlayCoin();
  PluginWrapper::ShowToast(fmt::format("Get {} Gold", challenge.CoinGet));
}

}  // namespace game
