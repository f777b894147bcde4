#include "game/progress/daily_challenge.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

#include "game/store/scrambled_prefs.h"

namespace game {

DailyChallenge::DailyChallenge(std::string description, DailyChallengeType challengeType, int32_t target,
                               int32_t coinGet)
    : Description(std::move(description)), Target(target), CoinGet(coinGet), _challengeType(challengeType) {}

int32_t DailyChallenge::Progress() const {
  _progress = _store ? ScrambledReadInt(*_store, ProgressKey()) : 0;
  return _progress;
}

void DailyChallenge::SetProgress(int32_t progress) {
  // A target below 0 would make the range empty; such a challenge is stuck at 0.
  _progress = std::clamp(progress, 0, std::max(Target, 0));
  if (_store) ScrambledWrite(*_store, ProgressKey(), fmt::format("{}", _progress));
}

bool DailyChallenge::IsClaimed() const { return _store && ScrambledReadInt(*_store, ClaimedKey()) != 0; }

void DailyChallenge::SetIsClaimed(bool isClaimed) {
  if (_store) ScrambledWrite(*_store, ClaimedKey(), isClaimed ? "1" : "0");
}

bool DailyChallenge::IsUnlock() const { return Progress() >= Target; }

std::string DailyChallenge::ProgressKey() const {
  return fmt::format("{}{}", DailyChallengeTypeName(_challengeType), Target);
}

std::string DailyChallenge::ClaimedKey() const { return ProgressKey() + " Claimed"; }

}  // namespace game
