// A whole headless game as the program plays it: seed 3, steered by the bot (its keys come from the
// scene alone, so every run plays the same game). Two figures:
// - BM_GameFrame: the cost of a frame in play against the raw Box2D step of the same world in the
//   same frames, as Box2D itself times its step (b2World's profile);
// - BM_ThreeMinuteGame: a fresh game from start-up to three minutes of play, as a multiple of real
//   time. The bot's game on this seed lasts longer than that.
// The game's log lines are still written (to the session's capture), not to the terminal, so that
// the figures stay readable.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "support/game_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using test_support::GameSession;

constexpr uint64_t kSeed = 3;
constexpr int64_t kFramesPerSecond = 60;
constexpr int64_t kPlayFrames = 180 * kFramesPerSecond;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void StartBotGame(GameSession& game) {
  if (!game.StartBotGame()) throw std::runtime_error("the bot did not start a game");
}

void BM_GameFrame(benchmark::State& state) {
  GameSession game(kSeed);
  StartBotGame(game);
  game.RunFrames(10 * kFramesPerSecond);  // rows recycled, hazards coming in
  const engine::PhysicsWorld& physics = *game.Runtime().Service<engine::PhysicsWorld>();
  double frameTotal = 0, stepTotal = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game.RunFrames(1);
    const double frame = Seconds(Clock::now() - t0);
    frameTotal += frame;
    stepTotal += physics.LastBox2DStepSeconds();  // one fixed step per headless frame
    state.SetIterationTime(frame);
    if (!test_support::IsPlaying()) state.SkipWithError("the bot's game ended");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = frameTotal / n * 1e6;
  state.counters["box2d_step_us"] = stepTotal / n * 1e6;
  state.counters["ratio"] = frameTotal / stepTotal;
}

void BM_ThreeMinuteGame(benchmark::State& state) {
  double wall = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    GameSession game(kSeed);
    StartBotGame(game);
    game.RunFrames(kPlayFrames);
    if (!test_support::IsPlaying()) state.SkipWithError("the bot's game ended before three minutes");
    const double elapsed = Seconds(Clock::now() - t0);
    wall += elapsed;
    state.SetIterationTime(elapsed);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["game_seconds"] = static_cast<double>(kPlayFrames) / kFramesPerSecond;
  state.counters["times_real_time"] = static_cast<double>(kPlayFrames) / kFramesPerSecond / (wall / n);
}

BENCHMARK(BM_GameFrame)->UseManualTime()->Iterations(3000);
BENCHMARK(BM_ThreeMinuteGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
