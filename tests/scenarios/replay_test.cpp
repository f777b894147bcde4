#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <stdexcept>

#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "support/game_session.h"

namespace {

using test_support::Controller;
using test_support::GameSession;

constexpr int64_t kSecond = 60;

void Mix(uint64_t& hash, uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
}

// FNV-1a, so that the golden value below does not depend on the standard library's string hash.
uint64_t NameHash(const std::string& name) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
  return hash;
}

// The simulated world: every object with a collider (walls, rows, lands and their features, the
// ball), and the score and coins. Screens and art stay out, so that a new button does not read as a
// change of the simulation.
uint64_t StateHash(GameSession& game) {
  uint64_t hash = 0;
  engine::Scene* main = game.Runtime().Scenes().GetSceneByName("Main");
  if (!main) return 0;
  for (const auto& object : main->Objects()) {
    if (!object->GetComponent<engine::Collider2D>()) continue;
    const engine::Vec3 at = object->GetTransform().Position();
    Mix(hash, NameHash(object->Name()));
    Mix(hash, object->ActiveInHierarchy());
    Mix(hash, std::bit_cast<uint32_t>(at.x));
    Mix(hash, std::bit_cast<uint32_t>(at.y));
  }
  const game::PlayerScript* ball = game::GameControllerScript::Instance()->Player();
  Mix(hash, static_cast<uint32_t>(ball->Score()));
  Mix(hash, static_cast<uint32_t>(ball->Coin()));
  return hash;
}

bool Over() { return Controller().Status() == game::GameStatus::GameOver; }

// A session whose bot has clicked through the menus: the ball is in play.
void StartBotGame(GameSession& game) {
  if (!game.StartBotGame()) throw std::runtime_error("the bot did not start a game");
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

// The state of one seeded bot game, pinned: a change that alters the simulation (physics, rows,
// random draws, the bot) changes it. When a change means to alter the simulation, replace the value
// with the one this test prints, and say so in the commit.
constexpr uint64_t kGoldenStateSeed11After75s = 0x520D99F181BB2629ull;

TEST(ReplayScenario, ASeededGameMatchesItsGoldenState) {
  const uint64_t state = StateAfterBotPlay(11, 75);
  EXPECT_EQ(state, kGoldenStateSeed11After75s) << "state hash 0x" << std::hex << state;
}

TEST(ReplayScenario, SteeringScoresAGoal) {
  GameSession game(4);  // a seed whose first goal comes early
  StartBotGame(game);
  const bool scored = game.RunUntil([] { return Over() || Controller().Player()->Score() >= 1; }, 600 * kSecond);
  EXPECT_TRUE(scored);
  EXPECT_GE(Controller().Player()->Score(), 1);
}

}  // namespace
