// A whole headless game as the program plays it: seed 3, steered by the bot (its keys come from the
// scene alone, so every run plays the same game). Three figures:
// - BM_GameFrame: the cost of a frame in play against the raw Box2D step of the same world in the
//   same frames, as Box2D itself times its step (b2World's profile). The game is steered by a script
//   of key presses and releases, the bot's own from a first session of the seed, so the timed frames
//   are the game's alone; the timed session is checked to play the very same game;
// - BM_BotGameFrame: the same with the bot thinking in every frame, as `plunkfield --bot` runs;
// - BM_ThreeMinuteGame: a fresh game from start-up to three minutes of play, as a multiple of real
//   time. The bot's game on this seed lasts longer than that.
// The game's log lines are still written (to the session's capture), not to the terminal, so that
// the figures stay readable.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "game/bot/bot_pilot.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "support/game_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using test_support::GameSession;

constexpr uint64_t kSeed = 3;
constexpr int64_t kFramesPerSecond = 60;
constexpr int64_t kPlayFrames = 180 * kFramesPerSecond;
constexpr int64_t kWarmUpFrames = 10 * kFramesPerSecond;  // rows recycled, hazards coming in
constexpr int64_t kTimedFrames = 3000;
constexpr std::array kSteeringKeys{engine::KeyCode::A, engine::KeyCode::D};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void StartBotGame(GameSession& game) {
  if (!game.StartBotGame()) throw std::runtime_error("the bot did not start a game");
}

engine::Input& InputOf(GameSession& game) { return *game.Runtime().Service<engine::Input>(); }

// The steering keys that went up and down in each frame of play.
struct KeyChanges {
  std::vector<engine::KeyCode> up;
  std::vector<engine::KeyCode> down;
};
using SteeringScript = std::vector<KeyChanges>;

// Where the ball is and what it has scored: two sessions that agree on it after thousands of frames
// played the same game.
struct Outcome {
  engine::Vec3 ball;
  int64_t score = 0;
  int64_t coins = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf() {
  const game::PlayerScript& ball = *test_support::Controller().Player();
  return {ball.GetTransform().Position(), ball.Score(), ball.Coin()};
}

// The bot's game of the seed, its key changes written down frame by frame.
SteeringScript RecordBotSteering(int64_t frames, Outcome& outcome) {
  GameSession game(kSeed);
  StartBotGame(game);
  const engine::Input& input = InputOf(game);
  SteeringScript script(static_cast<size_t>(frames));
  for (KeyChanges& changes : script) {
    game.RunFrames(1);
    for (const engine::KeyCode key : kSteeringKeys) {
      if (input.GetKeyUp(key)) changes.up.push_back(key);
      if (input.GetKeyDown(key)) changes.down.push_back(key);
    }
  }
  outcome = OutcomeOf();
  return script;
}

// A session of the seed in play, the bot gone once it has clicked through the menus.
void StartScriptedGame(GameSession& game) {
  StartBotGame(game);
  engine::Scene& persistent = game.Runtime().Scenes().PersistentScene();
  for (const auto& object : persistent.Objects()) {
    if (object->GetComponent<game::BotPilot>()) game.Runtime().Destroy(*object);
  }
}

// One frame of play with the script's key changes for it given first, as the bot gives them.
void RunScriptedFrame(GameSession& game, const KeyChanges& changes) {
  engine::Input& input = InputOf(game);
  for (const engine::KeyCode key : changes.up) input.InjectKeyUp(key);
  for (const engine::KeyCode key : changes.down) input.InjectKeyDown(key);
  game.RunFrames(1);
}

// Adds one timed frame to the totals.
struct FrameTotals {
  double frame = 0;
  double step = 0;
  void Report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = frame / n * 1e6;
    state.counters["box2d_step_us"] = step / n * 1e6;
    state.counters["ratio"] = frame / step;
  }
};

template <class RunFrame>
void TimeFrame(benchmark::State& state, GameSession& game, FrameTotals& totals, RunFrame&& runFrame) {
  const auto t0 = Clock::now();
  runFrame();
  const double frame = Seconds(Clock::now() - t0);
  totals.frame += frame;
  totals.step += game.Runtime().Service<engine::PhysicsWorld>()->LastBox2DStepSeconds();  // one step a frame
  state.SetIterationTime(frame);
  if (!test_support::IsPlaying()) state.SkipWithError("the game ended");
}

void BM_GameFrame(benchmark::State& state) {
  Outcome recorded;
  const SteeringScript script = RecordBotSteering(kWarmUpFrames + kTimedFrames, recorded);
  GameSession game(kSeed);
  StartScriptedGame(game);
  size_t frame = 0;
  for (; frame < static_cast<size_t>(kWarmUpFrames); ++frame) RunScriptedFrame(game, script[frame]);
  FrameTotals totals;
  for (auto _ : state) {
    if (frame == script.size()) {
      state.SkipWithError("the steering script ran out");
      break;
    }
    const KeyChanges& changes = script[frame++];
    TimeFrame(state, game, totals, [&] { RunScriptedFrame(game, changes); });
  }
  if (frame == script.size() && !(OutcomeOf() == recorded)) state.SkipWithError("the script played another game");
  totals.Report(state);
}

void BM_BotGameFrame(benchmark::State& state) {
  GameSession game(kSeed);
  StartBotGame(game);
  game.RunFrames(kWarmUpFrames);
  FrameTotals totals;
  for (auto _ : state) TimeFrame(state, game, totals, [&] { game.RunFrames(1); });
  totals.Report(state);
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

BENCHMARK(BM_GameFrame)->UseManualTime()->Iterations(kTimedFrames);
BENCHMARK(BM_BotGameFrame)->UseManualTime()->Iterations(kTimedFrames);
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
