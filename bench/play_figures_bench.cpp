// How fair the field plays, over seeds 1-20, as figures rather than times: a newcomer's game (a
// half-second tap right or left as play begins, then hands off) and an idle one, with the median and
// range of survival and the floor deaths within 10 s of the tap; and the autopilot's games, with
// survival, goals and coins. `--per-seed` also prints each game; `--seeds 1-200` plays other seeds;
// `--tap-after 1.5` taps later in play; `--newcomers-only` leaves out the autopilot.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/fmt/fmt.h>

#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "game/scenes/game_data_setting.h"
#include "support/newcomer_run.h"

namespace {

using test_support::NewcomerTap;

struct Seeds {
  uint64_t first = 1;
  uint64_t last = 20;
  uint64_t Count() const { return last - first + 1; }
};
constexpr double kFairFallSeconds = 10;

// The scene data folder the games use: PLUNKFIELD_GAME_DATA_DIR when set, so that a changed copy of
// the data can be measured before it is adopted.
test_support::SessionEnvironment Environment() {
  const std::string name = engine::Settings::EnvironmentName(game::kGameDataDirSetting);
  const char* folder = std::getenv(name.c_str());
  if (!folder) return {};
  return {{name, folder}};
}

struct Spread {
  double median = 0, low = 0, high = 0;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  return {median, values.front(), values.back()};
}

void PrintSeeds(const std::vector<uint64_t>& seeds) {
  for (const uint64_t seed : seeds) std::printf(" (seed %llu)", static_cast<unsigned long long>(seed));
}

void NewcomerFigures(Seeds seeds, NewcomerTap tap, double tapAfter, bool perSeed) {
  std::vector<double> survived;
  std::vector<uint64_t> earlyFloorDeaths, floorDeaths;
  for (uint64_t seed = seeds.first; seed <= seeds.last; ++seed) {
    const test_support::NewcomerGame game =
        test_support::PlayNewcomer(seed, {.tap = tap, .tapAfter = tapAfter}, Environment());
    survived.push_back(game.survived);
    if (game.onFloor) floorDeaths.push_back(seed);
    if (game.onFloor && game.afterTap <= kFairFallSeconds) earlyFloorDeaths.push_back(seed);
    if (perSeed) {
      std::printf("  seed %2llu: %6.1f s (%5.2f s after the tap), ended at (%5.1f, %5.1f)%s%s\n",
                  static_cast<unsigned long long>(seed), game.survived, game.afterTap, game.endX, game.endY,
                  game.onFloor ? " on the floor" : "", game.ended ? "" : " (still playing)");
    }
  }
  const Spread s = SpreadOf(survived);
  std::printf("%-9s survival median %6.1f s, range %6.1f-%6.1f s; floor deaths within %.0f s: %zu", TapName(tap).c_str(),
              s.median, s.low, s.high, kFairFallSeconds, earlyFloorDeaths.size());
  PrintSeeds(earlyFloorDeaths);
  std::printf("; floor deaths at any time: %zu", floorDeaths.size());
  PrintSeeds(floorDeaths);
  std::printf("\n");
}

void BotFigures(Seeds seeds, bool perSeed) {
  std::vector<double> survived, goals, coins;
  int scoringGames = 0;
  for (uint64_t seed = seeds.first; seed <= seeds.last; ++seed) {
    const test_support::BotGame game = test_support::PlayBot(seed, Environment());
    survived.push_back(game.survived);
    goals.push_back(game.goals);
    coins.push_back(game.coins);
    if (game.goals > 0 && game.coins > 0) ++scoringGames;
    if (perSeed) {
      std::printf("  seed %2llu: %6.1f s, goals %d, coins %d, ended at (%5.1f, %5.1f)%s\n",
                  static_cast<unsigned long long>(seed), game.survived, game.goals, game.coins, game.endX, game.endY,
                  game.ended ? "" : " (still playing)");
    }
  }
  const Spread s = SpreadOf(survived), g = SpreadOf(goals), c = SpreadOf(coins);
  std::printf("Bot       survival median %6.1f s, range %6.1f-%6.1f s; goals median %.0f (%.0f-%.0f); coins median %.0f "
              "(%.0f-%.0f); goals and coins in %d games of %llu\n",
              s.median, s.low, s.high, g.median, g.low, g.high, c.median, c.low, c.high, scoringGames,
              static_cast<unsigned long long>(seeds.Count()));
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrEnabled(false);
  const auto usage = [&](const std::string& problem) {
    std::fprintf(stderr, "%s: %s; usage: %s [--per-seed] [--newcomers-only] [--seeds FIRST-LAST] [--tap-after SECONDS]\n", argv[0],
                 problem.c_str(), argv[0]);
    return 2;
  };
  bool perSeed = false, newcomersOnly = false;
  Seeds seeds;
  double tapAfter = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--per-seed") {
      perSeed = true;
    } else if (arg == "--newcomers-only") {
      newcomersOnly = true;
    } else if (arg == "--seeds") {
      unsigned long long first = 0, last = 0;
      char end = 0;
      if (i + 1 >= argc || std::sscanf(argv[i + 1], "%llu-%llu%c", &first, &last, &end) != 2 || first > last) {
        return usage(fmt::format("--seeds takes FIRST-LAST with FIRST <= LAST, not '{}'", i + 1 < argc ? argv[i + 1] : ""));
      }
      seeds = {first, last};
      ++i;
    } else if (arg == "--tap-after") {
      char end = 0;
      if (i + 1 >= argc || std::sscanf(argv[i + 1], "%lf%c", &tapAfter, &end) != 1 || !(tapAfter >= 0 && tapAfter <= 60)) {
        return usage(fmt::format("--tap-after takes seconds from 0 to 60, not '{}'", i + 1 < argc ? argv[i + 1] : ""));
      }
      ++i;
    } else if (!arg.starts_with("--benchmark_")) {  // what scripts/bench gives every benchmark
      return usage(fmt::format("unknown argument '{}'", arg));
    }
  }
  std::printf("Seeds %llu-%llu, taps %.2f s into play\n", static_cast<unsigned long long>(seeds.first),
              static_cast<unsigned long long>(seeds.last), tapAfter);
  for (const NewcomerTap tap : {NewcomerTap::Right, NewcomerTap::Left, NewcomerTap::None}) {
    NewcomerFigures(seeds, tap, tapAfter, perSeed);
  }
  if (!newcomersOnly) BotFigures(seeds, perSeed);
  return 0;
}
