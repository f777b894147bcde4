#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/vectors.h"

namespace game {

// Debug log lines that let two games of one race be compared afterwards: each row layout as it is
// applied, where each ball is shown and the scores each shows, stamped with the machine's steady clock (shared by every
// process on it). Written only while online, so single-player logs stay as they were.
class RaceTrace {
 public:
  // "Row NAME layout HASH": HASH is FNV-1a over the layout's draws, in hex.
  static void RowLayout(std::string_view rowName, const std::vector<int32_t>& firstRandom,
                        const std::vector<int32_t>& secondRandom, const std::vector<int32_t>& thirdRandom,
                        const std::vector<float>& randomPos);
  // "Ball VIEW mine|copy X Y at MICROSECONDS".
  static void Ball(int32_t viewId, bool mine, engine::Vec2 position);
  // "Score VIEW mine|copy N at MICROSECONDS": a ball's score as its owner counts it or as a copy shows it.
  static void Score(int32_t viewId, bool mine, int32_t score);
};

}  // namespace game
