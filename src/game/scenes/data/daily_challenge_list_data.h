#pragma once

#include <vector>

#include "game/progress/daily_challenge.h"

namespace game {

class DataTable;

// Reads the root table of daily_challenges.toml: 1 to 16 [[challenges]] tables, each with exactly
// the keys description (non-empty text), type ("Login", "PlayCount", "PlayTimes" or "Goal"),
// target (integer 1 to 1 000 000) and coin_get (integer 0 to 1 000 000). Throws SceneDataError
// naming the file and key of the first bad value.
std::vector<DailyChallenge> ReadDailyChallenges(DataTable root);

}  // namespace game
