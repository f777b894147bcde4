#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/core/runtime.h"
#include "game/gameplay/bot_pilot.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game_session.h"

namespace {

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

// The bot plays through the same input paths as a player: menu clicks and the A and D keys.
uint64_t PlayedBotGame(uint64_t seed, int32_t* score = nullptr) {
  GameSession game(seed);
  game.Runtime().Scenes().PersistentScene().CreateObject("Bot").AddComponent<game::BotPilot>();
  const bool over = game.RunUntil(
      [] {
        const auto* controller = game::GameControllerScript::Instance();
        return controller && controller->Status() == game::GameStatus::GameOver;
      },
      600 * kSecond);
  EXPECT_TRUE(over) << "seed " << seed;
  if (score) *score = game::GameControllerScript::Instance()->Player()->Score();
  return StateHash(game);
}

TEST(ReplayScenario, SameSeedAndInputGiveTheSameFinalStateAndAnotherSeedDoesNot) {
  const uint64_t first = PlayedBotGame(11);
  EXPECT_EQ(PlayedBotGame(11), first);
  EXPECT_NE(PlayedBotGame(12), first);
}

TEST(ReplayScenario, SteeringScoresAGoalOnSeedOne) {
  int32_t score = 0;
  PlayedBotGame(1, &score);
  EXPECT_GE(score, 1);
}

}  // namespace
