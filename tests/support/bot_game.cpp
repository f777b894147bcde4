/*
 * Plays one game with the autopilot and returns the coins picked up, and reads the wallet and the
 * toasts for a test to check. The game runs in two stages: a bot object steers until the coin
 * target or an early end, then it is destroyed and the unattended ball is left to die. The session
 * passed in must have a game controller loaded, or the first look at the game throws.
 */
#include "support/bot_game.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/bot/bot_pilot.h"
#include "game/gameplay/coin_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "platform/android/toast_provider_object.h"

namespace test_support {
namespace {

// Frames per second of game time: 600 * kSecond is 36,000 frames, ten minutes.
constexpr int64_t kSecond = 60;

}  // namespace

float Wallet(GameSession& game) {
  const auto* coins = game.Runtime().FindObjectOfType<game::CoinScript>();
  if (!coins) throw std::runtime_error("no coin wallet in the loaded scenes");
  return coins->Value();
}

std::vector<std::string> ShownToasts(GameSession& game) {
  game.Services().Bridge().GetUiThread().WaitIdle();
  return game.Services().Bridge().ToastProvider().ShownMessages();
}

int32_t PlayGameForCoins(GameSession& game, int32_t coins) {
  engine::GameObject& bot = game.Runtime().Scenes().PersistentScene().CreateObject("Bot");
  bot.AddComponent<game::BotPilot>();
  // Looked up anew on each call, since there may be no player yet; the condition below tests it
  // before asking for coins.
  const auto ball = [] { return Controller().Player(); };
  const bool earned = game.RunUntil(
      [&] { return Controller().Status() == game::GameStatus::GameOver || (ball() && ball()->Coin() >= coins); },
      600 * kSecond);
  game.Runtime().Destroy(bot);
  game.RunFrames(2);  // gone at the end of the first frame; the key it let go of is up in the next
  // A game over before the target also counts as earned, so the number returned can be below
  // `coins`.
  if (!earned) throw std::runtime_error("the bot's game did not end within ten minutes");
  const engine::Input& keys = game.Host().GetInput();
  if (keys.GetKey(engine::KeyCode::A) || keys.GetKey(engine::KeyCode::D)) throw std::runtime_error("the bot held a key");
  if (!game.RunUntil([] { return Controller().Status() == game::GameStatus::GameOver; }, 60 * kSecond)) {
    throw std::runtime_error("the idle ball was still in play after a minute");
  }
  game.RunFrames(2);
  return ball()->Coin();
}

}  // namespace test_support
