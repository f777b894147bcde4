#include <gtest/gtest.h>

#include "render_fixture.h"
#include "support/test_name.h"

using engine::Vec3;

namespace {

void ExpectNear(Vec3 got, Vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, expected.x, tolerance);
  EXPECT_NEAR(got.y, expected.y, tolerance);
  EXPECT_NEAR(got.z, expected.z, tolerance);
}

}  // namespace

struct ScreenCase {
  const char* name;
  Vec3 cameraPosition;
  float orthographicSize;
  float cameraAngle;
  Vec3 screen;
  Vec3 world;
};

class CameraMapping : public RenderFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CameraMapping, MapsKnownPointsBothWays) {
  const ScreenCase& c = GetParam();
  engine::Camera& camera = AddCamera(c.cameraPosition);
  camera.SetOrthographicSize(c.orthographicSize);
  camera.GetTransform().SetLocalEulerAngles({0, 0, c.cameraAngle});
  ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world);
  ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraMapping,
    ::testing::Values(
        // Screen origin bottom-left, y up, in the 540 x 960 output; depth 0 lands on the camera's plane.
        ScreenCase{"centre", {0, 0, -10}, 4.8f, 0, {270, 480, 0}, {0, 0, -10}},
        ScreenCase{"bottom left", {0, 0, -10}, 4.8f, 0, {0, 0, 10}, {-2.7f, -4.8f, 0}},
        ScreenCase{"top right", {0, 0, -10}, 4.8f, 0, {540, 960, 10}, {2.7f, 4.8f, 0}},
        ScreenCase{"zoomed right", {3, -2, -10}, 2.4f, 0, {470, 480, 10}, {4, -2, 0}},  // 200 pixels per unit
        ScreenCase{"zoomed up", {3, -2, -10}, 2.4f, 0, {270, 580, 10}, {3, -1.5f, 0}},
        // A camera turned a quarter left: the screen's right is the world's up.
        ScreenCase{"turned", {1, 1, 0}, 4.8f, 90, {370, 480, 0}, {1, 2, 0}}),
    test_support::CaseName());

TEST_F(RenderFixture, ScreenAndWorldRoundTrip) {
  engine::Camera& camera = AddCamera({-1.5f, 7.25f, -10});
  camera.SetOrthographicSize(3.3f);
  camera.GetTransform().SetLocalEulerAngles({0, 0, 27});
  for (const Vec3 world : {Vec3{0, 0, 0}, Vec3{-3.5f, 9, 2}, Vec3{12, -4, -1}, Vec3{-1.5f, 7.25f, 0}}) {
    ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world)), world, 2e-3f);
  }
}

TEST_F(RenderFixture, ScreenSizeComesFromTheBackEnd) {
  renderer.SetBackend(std::make_unique<engine::OffscreenBackend>(270, 480));
  engine::Camera& camera = AddCamera({5, 5, -10});
  ExpectNear(camera.ScreenToWorldPoint({135, 240, 10}), {5, 5, 0});
  ExpectNear(camera.ScreenToWorldPoint({270, 480, 10}), {5 + 2.7f, 5 + 4.8f, 0});
}

TEST(CameraWithoutRenderer, UsesTheLogicalSize) {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.Scenes().CreateScene("Test");
  auto& camera = scene.CreateObject("Camera").AddComponent<engine::Camera>();
  ExpectNear(camera.ScreenToWorldPoint({540, 960, 0}), {5 * 0.5625f, 5, 0});
}

TEST_F(RenderFixture, MainCameraIsTheActiveEnabledTaggedOne) {
  EXPECT_EQ(engine::Camera::Main(runtime), nullptr);
  scene.CreateObject("Untagged").AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::Main(runtime), nullptr);

  engine::Camera& main = AddCamera();
  EXPECT_EQ(engine::Camera::Main(runtime), &main);
  main.SetEnabled(false);
  EXPECT_EQ(engine::Camera::Main(runtime), nullptr);
  main.SetEnabled(true);
  main.Object().SetActive(false);
  EXPECT_EQ(engine::Camera::Main(runtime), nullptr);

  engine::Camera& second = AddCamera();
  EXPECT_EQ(engine::Camera::Main(runtime), &second);
}

TEST_F(RenderFixture, OrthographicSizeMustBePositive) {
  engine::Camera& camera = AddCamera();
  camera.SetOrthographicSize(0);
  camera.SetOrthographicSize(-2);
  EXPECT_FLOAT_EQ(camera.OrthographicSize(), 4.8f);
}
