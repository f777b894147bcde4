/*
 * Checks how the backdrop shifts against the camera and how its range sets the amount. The
 * expected values fit x = 2 * (start.x - camera.x) / range and y = (start.y - camera.y) / range,
 * where start is the place the backdrop was given before its first frame; z stays as it was.
 */
#include "game/gameplay/bg_script.h"

#include <gtest/gtest.h>

#include "game/gameplay/gameplay_fixture.h"
#include "support/test_name.h"

namespace game {
namespace {

using testing::GameplayFixture;

struct BackdropCase {
  const char* name;
  float range;
  engine::Vec2 cameraMove;
  engine::Vec2 backdropMove;
};

class BgScriptTest : public GameplayFixture, public ::testing::WithParamInterface<BackdropCase> {
 protected:
  engine::GameObject& Backdrop(float range, engine::Vec3 at) {
    engine::GameObject& backdrop = scene.CreateObject("Backdrop");
    backdrop.GetTransform().SetPosition(at);
    backdrop.AddComponent<BgScript>(BgScript::SceneData{range});
    return backdrop;
  }
};

TEST_P(BgScriptTest, TheBackdropMovesAgainstTheCamera) {
  const BackdropCase& c = GetParam();
  engine::GameObject& camera = MainCamera({1, 1, -10});
  engine::GameObject& backdrop = Backdrop(c.range, {4, 6, 5});
  // This frame settles the backdrop for the first camera position, so the difference below comes
  // from the camera's move alone. With range 2 it goes from (3, 2.5) to (0, 0.5), a move of (-3,
  // -2).
  RunFrames(1);
  const engine::Vec3 before = backdrop.GetTransform().Position();
  camera.GetTransform().SetPosition({1 + c.cameraMove.x, 1 + c.cameraMove.y, -10});
  RunFrames(1);
  const engine::Vec3 after = backdrop.GetTransform().Position();
  EXPECT_NEAR(after.x - before.x, c.backdropMove.x, 1e-5);
  EXPECT_NEAR(after.y - before.y, c.backdropMove.y, 1e-5);
  EXPECT_FLOAT_EQ(after.z, 5);
}

INSTANTIATE_TEST_SUITE_P(Table, BgScriptTest,
                         ::testing::Values(BackdropCase{"Range2CameraUpRight", 2, {3, 4}, {-3, -2}},
                                           BackdropCase{"Range4CameraUpRight", 4, {2, 2}, {-1, -0.5f}},
                                           BackdropCase{"Range1CameraUpLeft", 1, {-1, 1}, {2, -1}}),
                         test_support::CaseName());

TEST_F(BgScriptTest, WithTheCameraAtItsStartTheBackdropStandsAtTheOrigin) {
  MainCamera({4, 6, -10});
  engine::GameObject& backdrop = Backdrop(2, {4, 6, 5});
  RunFrames(1);
  EXPECT_EQ(backdrop.GetTransform().Position(), (engine::Vec3{0, 0, 5}));
}

TEST_F(BgScriptTest, ARangeOfZeroIsRefusedWithAMessage) {
  MainCamera({0, 0, -10});
  engine::GameObject& backdrop = Backdrop(0, {4, 6, 5});
  RunFrames(1);
  EXPECT_TRUE(log.ContainsSubstring("BgScript: a range of 0"));
  // The refused 0 gives way to 2: x is 2 * (4 - 0) / 2 = 4 and y is (6 - 0) / 2 = 3.
  EXPECT_EQ(backdrop.GetTransform().Position(), (engine::Vec3{4, 3, 5})) << "the default range of 2";
}

}  // namespace
}  // namespace game
