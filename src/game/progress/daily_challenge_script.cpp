#include "game/progress/daily_challenge_script.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "game/gameplay/game_controller_script.h"
#include "game/progress/time_script.h"
#include "game/store/game_store.h"

namespace game {
namespace {

// Every keeper that has woken, in waking order: Instance() looks here for the first live, active one,
// as a search of the loaded scenes would. Entries of destroyed keepers read empty and are dropped.
std::vector<engine::Ref<DailyChallengeScript>>& Keepers() {
  static std::vector<engine::Ref<DailyChallengeScript>> keepers;
  return keepers;
}

engine::Ref<DailyChallengeScript>& Remembered() {
  static engine::Ref<DailyChallengeScript> remembered;
  return remembered;
}

bool IsFindable(const DailyChallengeScript* keeper) { return keeper && keeper->Object().ActiveInHierarchy(); }

// A keeper hears the game only while the game could find it.
DailyChallengeScript* Listening(const engine::Ref<DailyChallengeScript>& keeper) {
  return IsFindable(keeper.Get()) ? keeper.Get() : nullptr;
}

}  // namespace

DailyChallengeScript::DailyChallengeScript(SceneData data) : _data(std::move(data)) {}

DailyChallengeScript* DailyChallengeScript::Instance() {
  if (IsFindable(Remembered().Get())) return Remembered().Get();
  auto& keepers = Keepers();
  std::erase_if(keepers, [](const engine::Ref<DailyChallengeScript>& keeper) { return !keeper; });
  const auto found = std::find_if(keepers.begin(), keepers.end(),
                                  [](const engine::Ref<DailyChallengeScript>& keeper) { return IsFindable(keeper.Get()); });
  Remembered() = found == keepers.end() ? nullptr : found->Get();
  return Remembered().Get();
}

void DailyChallengeScript::Awake() {
  Keepers().emplace_back(this);
  engine::PreferenceStore* store = GameStore(GetRuntime(), "DailyChallengeScript");
  for (DailyChallenge& challenge : _data.challenge) challenge.BindStore(store);
}

void DailyChallengeScript::Start() {
  ListenToTheGame();
  StartTask("DailyChallengeScript.CountLogin", CountLoginOnceClockIsThere());
}

void DailyChallengeScript::ListenToTheGame() {
  GameControllerScript* controller = GameControllerScript::Instance();
  if (!controller) return;
  const engine::Ref<DailyChallengeScript> self(this);
  controller->PlayTimesCountStarted.Add([self] {
    if (auto* keeper = Listening(self)) keeper->ResetProgress_DailyChallenge(DailyChallengeType::PlayTimes);
  });
  controller->PlayTimesCounted.Add([self](int32_t seconds) {
    if (auto* keeper = Listening(self)) keeper->AddProgress_DailyChallenge(DailyChallengeType::PlayTimes, seconds);
  });
  controller->GameEnded.Add([self](int32_t score) {
    if (auto* keeper = Listening(self)) {
      keeper->AddProgress_DailyChallenge(DailyChallengeType::PlayCount, 1);
      keeper->AddProgress_DailyChallenge(DailyChallengeType::Goal, score);
    }
  });
}

engine::Task DailyChallengeScript::CountLoginOnceClockIsThere() {
  while (!TimeScript::Instance()) co_await engine::WaitSeconds(kClockPollSeconds);
  AddProgress_DailyChallenge(DailyChallengeType::Login, 1);
}

void DailyChallengeScript::AddProgress_DailyChallenge(DailyChallengeType challenge, int32_t addValue) {
  // Entries of the same kind and target share one stored value: adding for each of them would count
  // one report several times, so each stored value takes it once.
  std::vector<std::string> added;
  for (DailyChallenge& entry : _data.challenge) {
    if (entry.ChallengeType() != challenge) continue;
    std::string key = entry.ProgressKey();
    if (std::ranges::find(added, key) != added.end()) continue;
    added.push_back(std::move(key));
    // Widened so that a huge score cannot overflow before the clamp.
    const int64_t sum = int64_t{entry.Progress()} + addValue;
    entry.SetProgress(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
  }
}

void DailyChallengeScript::ResetProgress_DailyChallenge(DailyChallengeType challenge) {
  for (DailyChallenge& entry : _data.challenge) {
    if (entry.ChallengeType() == challenge && entry.Progress() < entry.Target) entry.SetProgress(0);
  }
}

void DailyChallengeScript::RefreshChallenge() {
  TimeScript* clock = TimeScript::Instance();
  if (!clock) {
    engine::Log::Warning("DailyChallengeScript: no network clock; the daily reset waits");
    return;
  }
  // The first login recorded opens the first day rather than ending one: what was counted and
  // claimed before it (a fresh install, or a login record that could not be read) belongs to today.
  if (clock->CheckLastLogin() == TimeScript::LoginCheck::NewDay) ResetAll();
}

void DailyChallengeScript::ResetAll() {
  for (DailyChallenge& entry : _data.challenge) {
    entry.SetIsClaimed(false);
    entry.SetProgress(0);
  }
  AddProgress_DailyChallenge(DailyChallengeType::Login, 1);
}

}  // namespace game
