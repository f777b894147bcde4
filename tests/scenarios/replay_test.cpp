#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <stdexcept>

#include "engine/core/runtime.h"
#include "game/bot/bot_pilot.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game_session.h"

namespace {

using scenario::Controller;
using scenario::GameSession;

constexpr int64_t kSecond = 60;

void Mix(uint64_t& hash, uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
}

// The rows, the lands and their features, the ball and the score: everything a replay must match.
uint64_t StateHash(GameSession& game) {
  uint64_t hash = 0;
  engine::Scene* main = game.Runtime().Scenes().GetSceneByName("Main");
  if (!main) return 0;
  for (const auto& object : main->Objects()) {
    const engine::Vec3 at = object->GetTransform().Position();
    Mix(hash, std::hash<std::string>{}(object->Name()));
    Mix(hash, object->ActiveInHierarchy());
    Mix(hash, std::bit_cast<uint32_t>(at.x));
    Mix(hash, std::bit_cast<uint32_t>(at.y));
  }
  const game::PlayerScript* ball = game::GameControllerScript::Instance()->Player();
  Mix(hash, static_cast<uint32_t>(ball->Score()));
  Mix(hash, static_cast<uint32_t>(ball->Coin()));
  return hash;
}

bool Playing() { return Controller().Status() == game::GameStatus::Play; }
bool Over() { return Controller().Status() == game::GameStatus::GameOver; }

// A session whose bot has clicked through the menus: the ball is in play. The bot plays through the
// same input paths as a player: menu clicks and the A and D keys.
void StartBotGame(GameSession& game) {
  game.Runtime().Scenes().PersistentScene().CreateObject("Bot").AddComponent<game::BotPilot>();
  if (!game.RunUntil(Playing, 30 * kSecond)) throw std::runtime_error("the bot did not start a game");
}

// The state after `seconds` of the bot's play, or at the end of its game if that comes first. Long
// enough for the rows to have recycled many times and coins to have come in (about 50 s).
uint64_t StateAfterBotPlay(uint64_t seed, int64_t seconds) {
  GameSession game(seed);
  StartBotGame(game);
  game.RunUntil(Over, seconds * kSecond);
  return StateHash(game);
}

TEST(ReplayScenario, SameSeedAndInputGiveTheSameStateAndAnotherSeedDoesNot) {
  const uint64_t first = StateAfterBotPlay(11, 75);
  EXPECT_EQ(StateAfterBotPlay(11, 75), first);
  EXPECT_NE(StateAfterBotPlay(12, 75), first);
}

TEST(ReplayScenario, SteeringScoresAGoal) {
  GameSession game(4);  // a seed whose first goal comes early
  StartBotGame(game);
  const bool scored = game.RunUntil([] { return Over() || Controller().Player()->Score() >= 1; }, 600 * kSecond);
  EXPECT_TRUE(scored);
  EXPECT_GE(Controller().Player()->Score(), 1);
}

}  // namespace
