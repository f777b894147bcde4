#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "game/gameplay/game_controller_script.h"
#include "game/scenes/data/game_data.h"
#include "support/game_session.h"

namespace {

using test_support::Controller;
using test_support::GameSession;

constexpr int64_t kSecond = 60;

// Wherever the ball goes, the player sees the whole width of the shaft (the rows' ends and both
// walls), and the view never wanders above the ceiling's spikes or below the floor's.
TEST(FieldViewScenario, TheViewHoldsTheWholeShaftWidthThroughoutABotGame) {
  const game::WorldData world = game::LoadGameData(game::DefaultGameDataFolder()).world;
  const float wall = 0.5f * world.shaft.innerWidth;
  const float top = world.shaft.topSpikeTips + world.shaft.spikeDepth, bottom = world.shaft.bottomSpikeTips - world.shaft.spikeDepth;
  GameSession game(3);
  ASSERT_TRUE(game.StartBotGame());
  int64_t frames = 0;
  float lowest = top, highest = bottom;
  while (Controller().Status() == game::GameStatus::Play && frames < 400 * kSecond) {
    game.RunFrames(1);
    ++frames;
    const engine::Camera* camera = engine::Camera::Main(game.Runtime());
    ASSERT_NE(camera, nullptr);
    // The screen's bottom-left corner, and the top-right one as far on the other side of the centre.
    const engine::Vec3 low = camera->ScreenToWorldPoint({0, 0, 0});
    const engine::Vec3 centre = camera->GetTransform().Position();
    const engine::Vec3 high{2 * centre.x - low.x, 2 * centre.y - low.y, 0};
    ASSERT_LE(low.x, -wall) << "after " << frames << " frames";
    ASSERT_GE(high.x, wall) << "after " << frames << " frames";
    ASSERT_GE(low.y, bottom - 1) << "after " << frames << " frames";
    ASSERT_LE(high.y, top + 1) << "after " << frames << " frames";
    lowest = std::min(lowest, low.y);
    highest = std::max(highest, high.y);
  }
  EXPECT_GT(frames, 30 * kSecond) << "too short a game to say much";
  // The view went where the ball went: up to the ceiling's spikes and down towards the floor.
  EXPECT_GE(highest, world.shaft.topSpikeTips);
  EXPECT_LT(lowest, 0);
}

}  // namespace
