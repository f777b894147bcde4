#include <gtest/gtest.h>

#include "engine/physics/layers.h"
#include "physics_fixture.h"
#include "support/test_name.h"

namespace {

using engine::Vec2;

class QueriesTest : public PhysicsFixture {};

struct OverlapCase {
  const char* name;
  bool thinDiagonalBox;  // else a circle of radius 1
  Vec2 centre;
  bool expected;
  friend void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }
};

class OverlapCircleTest : public QueriesTest, public ::testing::WithParamInterface<OverlapCase> {};

// The broad phase answers with (fattened) boxes; only the exact test may decide.
TEST_P(OverlapCircleTest, FindsOnlyShapesThatReallyOverlap) {
  const OverlapCase& c = GetParam();
  engine::GameObject& target = scene.CreateObject("Target");
  if (c.thinDiagonalBox) {
    target.GetTransform().SetLocalEulerAngles({0, 0, 45});
    target.AddComponent<engine::BoxCollider2D>().SetSize({4, 0.1f});
  } else {
    target.AddComponent<engine::CircleCollider2D>().SetRadius(1);
  }
  const auto found = physics.OverlapCircleAll(c.centre, 0.2f);
  EXPECT_EQ(!found.empty(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapCircleTest,
    ::testing::Values(OverlapCase{"beside the diagonal box, inside its bounding box", true, {1, -1}, false},
                      OverlapCase{"on the diagonal box", true, {1, 1}, true},
                      OverlapCase{"at the circle's bounding-box corner", false, {0.9f, 0.9f}, false},
                      OverlapCase{"touching the circle diagonally", false, {0.7f, 0.7f}, true}),
    test_support::CaseName());

TEST_F(QueriesTest, OverlapCircleIncludesTriggersAndHonoursTheLayerMask) {
  engine::GameObject& coin = Box("Coin", nullptr, {0, 0}, {1, 1}, true);
  coin.SetLayer(9);
  engine::GameObject& land = Box("Land", nullptr, {0.5f, 0}, {1, 1});
  land.SetLayer(8);

  EXPECT_EQ(physics.OverlapCircleAll({0.2f, 0}, 0.2f).size(), 2u);
  const auto landOnly = physics.OverlapCircleAll({0.2f, 0}, 0.2f, 1 << 8);
  ASSERT_EQ(landOnly.size(), 1u);
  EXPECT_EQ(&landOnly[0]->Object(), &land);
  EXPECT_TRUE(physics.OverlapCircleAll({0.2f, 0}, 0.2f, 1 << 3).empty());
}

TEST_F(QueriesTest, RayFromInsideTheBallHitsTheBallFirstAtDistanceZero) {
  engine::GameObject& ball = Ball({0, 0});
  Box("Wall", nullptr, {3, 0}, {1, 4});

  const auto hit = physics.Raycast({0.1f, 0.2f}, {540, 960});  // a touch's screen position as direction

  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Object(), &ball);
  EXPECT_EQ(hit->distance, 0.0f);
  EXPECT_EQ(hit->point, (Vec2{0.1f, 0.2f}));
}

TEST_F(QueriesTest, RayFromOutsideHitsTheNearestColliderWithItsSurfaceNormal) {
  engine::GameObject& ball = Ball({0, 0});
  Box("Wall", nullptr, {3, 0}, {1, 4});

  const auto unlimited = physics.Raycast({-5, 0}, {2, 0});
  ASSERT_TRUE(unlimited);
  EXPECT_EQ(&unlimited->collider->Object(), &ball);
  EXPECT_NEAR(unlimited->distance, 4.5f, 1e-4f);
  EXPECT_NEAR(unlimited->point.x, -0.5f, 1e-4f);
  EXPECT_NEAR(unlimited->normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(unlimited->fraction, 4.5f / engine::PhysicsWorld::kMaxRayDistance, 1e-7f);

  const auto limited = physics.Raycast({-5, 0}, {1, 0}, 10.0f);
  ASSERT_TRUE(limited);
  EXPECT_NEAR(limited->fraction, 0.45f, 1e-4f);
  EXPECT_FALSE(physics.Raycast({-5, 0}, {1, 0}, 4.0f));
  EXPECT_FALSE(physics.Raycast({-5, 0}, {0, 0}));  // no direction: only the origin counts
}

TEST_F(QueriesTest, RaySkipsLayersOutsideItsMaskAndIgnoreRaycastByDefault) {
  engine::GameObject& ball = Ball({0, 0});
  ball.SetLayer(8);
  engine::GameObject& wall = Box("Wall", nullptr, {3, 0}, {1, 4});
  engine::GameObject& glass = Box("Glass", nullptr, {-2, 0}, {0.2f, 4});
  glass.SetLayer(engine::Layers::kIgnoreRaycast);

  const auto defaultOnly = physics.Raycast({-5, 0}, {1, 0}, 100.0f, 1 << engine::Layers::kDefault);
  ASSERT_TRUE(defaultOnly);
  EXPECT_EQ(&defaultOnly->collider->Object(), &wall);

  const auto byDefault = physics.Raycast({-5, 0}, {1, 0});
  ASSERT_TRUE(byDefault);
  EXPECT_EQ(&byDefault->collider->Object(), &ball);  // through the glass

  const auto inside = physics.Raycast({0, 0}, {1, 0}, 100.0f, 1 << engine::Layers::kDefault);
  ASSERT_TRUE(inside);
  EXPECT_EQ(&inside->collider->Object(), &wall);  // the ball around the origin is masked out too
}

TEST_F(QueriesTest, RaySeesTriggers) {
  engine::GameObject& coin = Box("Coin", nullptr, {2, 0}, {1, 1}, true);
  const auto hit = physics.Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Object(), &coin);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
}

TEST_F(QueriesTest, BadQueryArgumentsFindNothing) {
  Ball({0, 0});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(physics.OverlapCircleAll({nan, 0}, 1).empty());
  EXPECT_TRUE(physics.OverlapCircleAll({0, 0}, -1).empty());
  EXPECT_FALSE(physics.Raycast({-5, 0}, {nan, 0}));
  EXPECT_FALSE(physics.Raycast({-5, 0}, {1, 0}, nan));
}

}  // namespace
