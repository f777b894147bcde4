#include "game/scenes/data/daily_challenge_list_data.h"

#include "game/scenes/data/data_table.h"

namespace game {
namespace {

constexpr size_t kMaxChallenges = 16;
constexpr int32_t kMaxTarget = 1'000'000;
constexpr int32_t kMaxCoinGet = 1'000'000;

DailyChallenge ReadChallenge(DataTable entry) {
  std::string description = entry.String("description");
  const auto type = DailyChallengeTypeFromName(entry.String("type"));
  if (!type) entry.Fail("type", "must be one of Login, PlayCount, PlayTimes, Goal");
  const int32_t target = entry.Int("target", 1, kMaxTarget);
  const int32_t coinGet = entry.Int("coin_get", 0, kMaxCoinGet);
  entry.Finish();
  return DailyChallenge(std::move(description), *type, target, coinGet);
}

}  // namespace

std::vector<DailyChallenge> ReadDailyChallenges(DataTable root) {
  std::vector<DailyChallenge> challenges;
  for (DataTable& entry : root.Tables("challenges", 1, kMaxChallenges)) {
    challenges.push_back(ReadChallenge(std::move(entry)));
  }
  root.Finish();
  return challenges;
}

}  // namespace game
