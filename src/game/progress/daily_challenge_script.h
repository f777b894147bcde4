#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "game/progress/daily_challenge.h"

namespace game {

// The daily challenge keeper: holds the scene's challenge list, counts a login when the scene
// starts, takes progress from the game controller's events and performs the daily reset when the
// panel asks for it. The challenges' values live in the runtime's engine::PreferenceStore service,
// bound to the list when the keeper wakes (without that service nothing is read or saved, logged).
//
// When the scene starts the keeper waits, 1 s of game time at a time, until the network clock
// (TimeScript::Instance()) is present and then adds 1 to every Login challenge. The list is scene
// data and does not change at run time, so references into Challenge() stay valid for the keeper's
// life. Main thread only.
class DailyChallengeScript : public engine::Component {
 public:
  static constexpr size_t kReservedSlots = 4;
  static constexpr double kClockPollSeconds = 1;

  struct SceneData {
    // In the order the panel lists them; every slot holds a record.
    std::vector<DailyChallenge> challenge = std::vector<DailyChallenge>(kReservedSlots);
  };

  explicit DailyChallengeScript(SceneData data);

  // The remembered keeper while it lives and is active; otherwise the first live, active one,
  // remembered anew; null when there is none.
  static DailyChallengeScript* Instance();

  std::vector<DailyChallenge>& Challenge() { return _data.challenge; }
  const std::vector<DailyChallenge>& Challenge() const { return _data.challenge; }

  // For every challenge of kind `challenge`, in list order: progress += addValue, clamped to
  // 0..Target; entries that share a stored value (same kind and target) take it once between them.
  void AddProgress_DailyChallenge(DailyChallengeType challenge, int32_t addValue);
  // For every unfinished challenge of kind `challenge` (progress below target): progress = 0.
  // Complete ones keep theirs.
  void ResetProgress_DailyChallenge(DailyChallengeType challenge);
  // The daily reset: asks the network clock whether a day has passed since the last login and, if
  // so, unclaims every challenge, sets its progress to 0 and counts the login. The first login the
  // clock records resets nothing, so a claim made before it stands for the day. An error of the
  // clock (no connection) passes out before anything changes; with no clock present nothing
  // changes (logged).
  void RefreshChallenge();

  void Awake() override;
  void Start() override;

 private:
  // Subscribes to the game controller's play-time and game-end events.
  void ListenToTheGame();
  engine::Task CountLoginOnceClockIsThere();
  void ResetAll();

  SceneData _data;  // the records change at run time; the list itself does not
};

}  // namespace game
