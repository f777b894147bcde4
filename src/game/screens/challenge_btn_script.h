#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Sprite;
class UiButton;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class DailyChallenge;

// One entry of the daily challenge panel: shows a challenge with its progress and reward, and claims
// the reward into the coin wallet (GameControllerScript::Instance()->Coin()) with its claim button.
// The challenge shown is not owned; it is a record of DailyChallengeScript's list, which outlives the
// panel's entries. The claim's checks read the store, not what the entry last drew, so an entry drawn
// before its challenge changed still answers right. Toasts go through PluginWrapper::ShowToast; a paid
// claim also plays the coin cue (AudioScript::Instance()). A reference its scene data lacks is named
// once when it wakes and skipped after. Main thread only.
class ChallengeBtnScript : public engine::Component {
 public:
  static constexpr const char* kNotComplete = "Challenge not complete";
  static constexpr const char* kAlreadyClaimed = "Reward claimed";

  struct SceneData {
    engine::Ref<engine::UiText> text;       // description and progress
    engine::Ref<engine::UiButton> claimBtn;
    engine::Ref<engine::UiText> coinGet;    // the reward amount
    engine::Ref<engine::UiImage> iconBtn;   // the claim button's icon
    std::shared_ptr<engine::Sprite> coinIcon;   // not yet claimed
    std::shared_ptr<engine::Sprite> checkIcon;  // claimed
  };

  explicit ChallengeBtnScript(SceneData data);

  void Awake() override;

  // Shows `challenge` and binds the claim button to it, replacing any earlier binding, so one click is
  // one claim attempt.
  void InitiateButton(DailyChallenge& challenge);
  // The claim button is interactable exactly when `isUnlock` and not `isClaim`; a claimed entry shows
  // the check and hides its amount, any other the coin and its amount.
  void SetBtn(bool isClaim, bool isUnlock);

 private:
  void ClickBtn(DailyChallenge& challenge);

  const SceneData _data;
  std::optional<uint64_t> _clickBinding;  // the claim button's one handler id, once bound
};

}  // namespace game
