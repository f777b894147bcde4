#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game/scenes/data/game_data.h"
#include "support/main_scene_fixture.h"

namespace game::testing {
namespace {

constexpr int kFramesPerSecond = 60;

class BallResponseTest : public MainSceneFixture {
 protected:
  engine::Rigidbody2D& Body() { return *GameControllerScript::Instance()->Player()->Object().GetComponent<engine::Rigidbody2D>(); }
  float BallX() { return GameControllerScript::Instance()->Player()->GetTransform().Position().x; }

  // Holds D for `frames` frames, as a short tap of the key.
  void Tap(int frames) {
    engine::Input& input = *runtime.Service<engine::Input>();
    input.InjectKeyDown(engine::KeyCode::D);
    RunFrames(frames);
    input.InjectKeyUp(engine::KeyCode::D);
  }
};

// "Let go to stop pushing": a short tap is a small step the player can place the ball by, and the
// ball stops soon after the key is let go instead of rolling off its land.
TEST_F(BallResponseTest, AFourFrameTapMovesTheBallLessThanALandAndItRestsWithinHalfASecond) {
  LoadMain();
  StartSinglePlayerGame();
  RunFrames(kFramesPerSecond / 2);  // the ball settles on the start land
  const WorldData world = LoadGameData(DefaultGameDataFolder()).world;
  float narrowestLand = world.rows.landSets.front().landWidth;
  for (const LandSetData& set : world.rows.landSets) narrowestLand = std::min(narrowestLand, set.landWidth);

  const float start = BallX();
  Tap(4);
  RunFrames(kFramesPerSecond / 2);
  const float atHalfSecond = BallX();
  EXPECT_LT(std::fabs(Body().Velocity().x), 0.05f) << "still rolling half a second after release";
  RunFrames(2 * kFramesPerSecond);
  EXPECT_LT(std::fabs(BallX() - start), narrowestLand) << "moved from " << start << " to " << BallX();
  EXPECT_GT(BallX() - start, 0.02f) << "the tap did not move the ball";
  EXPECT_NEAR(BallX(), atHalfSecond, 0.03f) << "crept on after coming to rest";
}

}  // namespace
}  // namespace game::testing
