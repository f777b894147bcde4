#include "game/shared/race_trace.h"

#include <spdlog/fmt/fmt.h>

#include <bit>
#include <chrono>

#include "engine/core/log.h"

namespace game {
namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

void Mix(uint64_t& hash, uint32_t word) {
  for (int byte = 0; byte < 4; ++byte) {
    hash ^= (word >> (8 * byte)) & 0xffu;
    hash *= kFnvPrime;
  }
}

int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

uint64_t LayoutHash(const std::vector<int32_t>& firstRandom, const std::vector<int32_t>& secondRandom,
                               const std::vector<int32_t>& thirdRandom, const std::vector<float>& randomPos) {
  uint64_t hash = kFnvOffset;
  for (const auto* draws : {&firstRandom, &secondRandom, &thirdRandom}) {
    for (const int32_t draw : *draws) Mix(hash, static_cast<uint32_t>(draw));
  }
  for (const float spacing : randomPos) Mix(hash, std::bit_cast<uint32_t>(spacing));
  return hash;
}

}  // namespace

void RaceTrace::RowLayout(std::string_view rowName, const std::vector<int32_t>& firstRandom,
                          const std::vector<int32_t>& secondRandom, const std::vector<int32_t>& thirdRandom,
                          const std::vector<float>& randomPos) {
  engine::Log::Debug(
      fmt::format("Row {} layout {:016x}", rowName, LayoutHash(firstRandom, secondRandom, thirdRandom, randomPos)));
}

void RaceTrace::Ball(int32_t viewId, bool mine, engine::Vec2 position) {
  engine::Log::Debug(fmt::format("Ball {} {} {:.4f} {:.4f} at {}", viewId, mine ? "mine" : "copy", position.x,
                                 position.y, SteadyMicros()));
}

void RaceTrace::Score(int32_t viewId, bool mine, int32_t score) {
  engine::Log::Debug(fmt::format("Score {} {} {} at {}", viewId, mine ? "mine" : "copy", score, SteadyMicros()));
}

}  // namespace game
