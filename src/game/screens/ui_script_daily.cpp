#include <exception>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_group.h"
#include "game/screens/challenge_btn_script.h"
#include "game/progress/daily_challenge.h"
#include "game/progress/daily_challenge_script.h"
#include "game/screens/ui_script.h"

namespace game {
namespace {

constexpr double kRefreshSeconds = 60;

// The keeper's daily reset; false when the network clock could not answer (logged), so that what
// the store holds can still be drawn.
bool AskForTheDailyReset(DailyChallengeScript& keeper) {
  try {
    keeper.RefreshChallenge();
    return true;
  } catch (...) {
    engine::LogStepFailure("UIScript: the daily reset", std::current_exception());
    return false;
  }
}

}  // namespace

void UIScript::SetDailyChallengePanel(bool isShow) {
  if (!isShow) {
    SetPanel(_data.dailyChallengePanel.Get(), false);
    StopRefreshDailyChallenge();
    return;
  }
  SetPanel(_data.dailyChallengePanel.Get(), true);
  ClearContent_DailyChallenge();
  if (DailyChallengeScript* keeper = DailyChallengeScript::Instance()) {
    // A player who opens the panel only briefly must still see a new day.
    AskForTheDailyReset(*keeper);
    for (DailyChallenge& challenge : keeper->Challenge()) SpawnDailyChallenge(challenge);
  }
  StartRefreshDailyChallenge();
}

void UIScript::ClickOpen_DailyChallenge() {
  PlayButtonSound();
  SetDailyChallengePanel(true);
}

void UIScript::ClickClose_DailyChallenge() {
  PlayButtonSound();
  SetDailyChallengePanel(false);
}

void UIScript::ClearContent_DailyChallenge() {
  if (engine::GameObject* content = _data.contentDailyChallenge.Get()) {
    // Copied: destroying must not disturb the walk. Deactivated now so that this frame's layout and
    // drawing already leave them out.
    const std::vector<engine::Transform*> children = content->GetTransform().Children();
    for (engine::Transform* child : children) {
      child->Object().SetActive(false);
      GetRuntime().Destroy(child->Object());
    }
  }
  challengeBtns = {};
}

void UIScript::SpawnDailyChallenge(DailyChallenge& challenge) {
  engine::GameObject* content = _data.contentDailyChallenge.Get();
  if (!content || !_data.objChallengeBtn) {
    engine::Log::Error("UIScript: the daily challenge panel lacks its entry template or content node");
    return;
  }
  engine::GameObject& entry = GetRuntime().Instantiate(_data.objChallengeBtn);
  entry.GetTransform().SetParent(&content->GetTransform(), true);
  entry.GetTransform().SetLocalScale({1, 1, 1});
  auto* button = entry.GetComponent<ChallengeBtnScript>();
  if (!button) {
    engine::Log::Error("UIScript: the daily challenge entry template has no ChallengeBtnScript");
    return;
  }
  button->InitiateButton(challenge);
  challengeBtns.emplace_back(button);
}

void UIScript::StartRefreshDailyChallenge() {
  StopRefreshDailyChallenge();
  _refreshDailyChallenge = StartTask("RefreshDailyChallenge", RefreshDailyChallenge());
}

void UIScript::StopRefreshDailyChallenge() {
  if (_refreshDailyChallenge.Running()) StopTask(_refreshDailyChallenge);
  _refreshDailyChallenge = engine::TaskHandle();
}

engine::Task UIScript::RefreshDailyChallenge() {
  while (true) {
    co_await engine::WaitRealtime(kRefreshSeconds);
    DailyChallengeScript* keeper = DailyChallengeScript::Instance();
    if (!keeper) continue;
    // The reset first, so that a new day shows in this redraw and not a minute later.
    const bool clockAnswered = AskForTheDailyReset(*keeper);
    std::vector<DailyChallenge>& list = keeper->Challenge();
    for (size_t i = 0; i < challengeBtns.size() && i < list.size(); ++i) {
      if (ChallengeBtnScript* button = challengeBtns[i].Get()) button->InitiateButton(list[i]);
    }
    // Without a connection every further minute would hold up a frame for the request's time-out.
    if (!clockAnswered) co_return;
  }
}

}  // namespace game
