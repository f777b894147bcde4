/*
 * Plays whole seeded games, each in a GameSession of its own, and measures how long the ball
 * lasted and where it ended. PlayNewcomer clicks through the menus, waits out the countdown and
 * may press one steering key; PlayBot leaves that to the autopilot and also reports goals and
 * coins. Both then run frames until game over or a limit, and read the ball while the session
 * still exists. A menu step that fails throws, while a game that outlasts its limit comes back
 * with `ended` false.
 */
#include "support/newcomer_run.h"

#include <stdexcept>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "engine/app/settings.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/game_data_setting.h"
#include "support/game_session.h"

namespace test_support {
namespace {

constexpr int64_t kSecond = 60;
// Half a second, 30 frames.
constexpr int64_t kTapFrames = kSecond / 2;
// The tutorial's close button shows after a second.
constexpr int64_t kTutorialFrames = kSecond + 10;
constexpr int64_t kCountdownFrames = 5 * kSecond;

bool Over() { return Controller().Status() == game::GameStatus::GameOver; }

// The height below which an end was the floor's spikes: within a ball's diameter of their tips (its
// radius, and as deep again as it may sink into a spike in one step).
float FloorDeathHeight(const SessionEnvironment& environment) {
  // Looks for the data folder in the same environment the session gets, so a test with a shaft of
  // its own is measured against that shaft. With tips at -20 and a ball of diameter 1, an end
  // below -19 would count as the floor.
  const auto folder = environment.find(engine::Settings::EnvironmentName(game::kGameDataDirSetting));
  const game::WorldData world =
      game::LoadGameData(folder == environment.end() ? game::DefaultGameDataFolder() : std::filesystem::path(folder->second)).world;
  return world.shaft.bottomSpikeTips + world.ball.diameter;
}

// Stops the run at the step that failed, so that no figures are taken from a game that never
// started.
void Require(bool done, const char* what) {
  if (!done) throw std::runtime_error(what);
}

}  // namespace

std::string TapName(NewcomerTap tap) {
  switch (tap) {
    case NewcomerTap::None: return "Idle";
    case NewcomerTap::Left: return "TapLeft";
    case NewcomerTap::Right: return "TapRight";
  }
  return "Unknown";
}

NewcomerGame PlayNewcomer(uint64_t seed, const NewcomerPlan& plan, const SessionEnvironment& environment) {
  GameSession game(seed, {}, environment);
  Require(game.Click("StartButton") && game.Click("SinglePlayerButton"), "the menus did not open a game");
  // 70 frames: the second until the close button shows, and ten to spare.
  game.RunFrames(kTutorialFrames);
  Require(game.Click("CloseTutorialButton"), "the tutorial did not close");
  Require(game.RunUntil(IsPlaying, kCountdownFrames), "the countdown did not end in play");
  const double started = game.Runtime().Time().Time();
  // The cast drops part frames: 1.25 s is 75 frames, and 0.01 s is none.
  game.RunFrames(static_cast<int64_t>(plan.tapAfter * kSecond));
  if (plan.tap != NewcomerTap::None) {
    auto& input = *game.Runtime().Service<engine::Input>();
    const engine::KeyCode key = plan.tap == NewcomerTap::Left ? engine::KeyCode::A : engine::KeyCode::D;
    input.InjectKeyDown(key);
    game.RunFrames(kTapFrames);
    input.InjectKeyUp(key);
  }
  // Without a tap this is the end of the `tapAfter` wait, which is the start of play when that is
  // 0.
  const double released = game.Runtime().Time().Time();
  NewcomerGame result;
  // The limit counts from here, not from the start of play: with a tap after 2 s and a limit of
  // 120 s, `survived` can reach about 122.5.
  result.ended = game.RunUntil(Over, static_cast<int64_t>(plan.maxSeconds * kSecond));
  const double now = game.Runtime().Time().Time();
  result.survived = now - started;
  result.afterTap = now - released;
  const engine::Vec3 at = Controller().Player()->GetTransform().Position();
  result.endX = at.x;
  result.endY = at.y;
  // A ball still in play may be this low without having died, so the height counts only once the
  // game has ended.
  result.onFloor = result.ended && at.y < FloorDeathHeight(environment);
  return result;
}

BotGame PlayBot(uint64_t seed, const SessionEnvironment& environment, double maxSeconds) {
  GameSession game(seed, {}, environment);
  Require(game.StartBotGame(), "the bot did not start a game");
  const double started = game.Runtime().Time().Time();
  BotGame result;
  // The default limit of 1800 s allows 108,000 frames.
  result.ended = game.RunUntil(Over, static_cast<int64_t>(maxSeconds * kSecond));
  result.survived = game.Runtime().Time().Time() - started;
  const game::PlayerScript& ball = *Controller().Player();
  result.goals = ball.Score();
  result.coins = ball.Coin();
  const engine::Vec3 at = ball.GetTransform().Position();
  result.endX = at.x;
  result.endY = at.y;
  return result;
}

}  // namespace test_support
