#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/lands_script.h"
#include "game/gameplay/player_script.h"
#include "game/scenes/data/game_data.h"
#include "support/main_scene_fixture.h"
#include "support/test_name.h"

namespace game::testing {
namespace {

constexpr int kFramesPerSecond = 60;

struct RowSpan {
  float left;  // world x of the leftmost shown land's left edge
  float right;
  std::vector<std::pair<float, float>> lands;  // world x of each shown land's edges, left to right
};

class WallGapTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    LoadMain();
    StartSinglePlayerGame();  // the device is now the master client of its offline room
    world = LoadGameData(DefaultGameDataFolder()).world;
    radius = 0.5f * world.ball.diameter;
    wall = 0.5f * world.shaft.innerWidth;
  }

  std::vector<LandsScript*> Rows() {
    std::vector<LandsScript*> rows;
    for (const auto& object : runtime.Scenes().ActiveScene()->Objects()) {
      if (auto* row = object->GetComponent<LandsScript>()) rows.push_back(row);
    }
    return rows;
  }

  float LandWidth(const LandsScript& row) {
    return world.rows.SetFor(static_cast<int32_t>(row.GetTransform().ChildCount())).landWidth;
  }

  std::optional<RowSpan> Span(LandsScript& row) {
    RowSpan span{};
    const float half = 0.5f * LandWidth(row);
    for (size_t l = 0; l < row.GetTransform().ChildCount(); ++l) {
      engine::Transform& land = *row.GetTransform().GetChild(l);
      if (!land.Object().ActiveSelf()) continue;
      span.lands.emplace_back(land.Position().x - half, land.Position().x + half);
    }
    if (span.lands.empty()) return std::nullopt;
    span.left = span.lands.front().first;
    span.right = span.lands.back().second;
    return span;
  }

  // Too narrow for the ball to sink into (or none: the row reaches in under the wall), or wide
  // enough to drop through; in between the ball wedges on the land's corner against the wall.
  bool Fair(float gap) const { return gap <= radius + 1e-3f || gap >= 2 * radius + 0.04f; }

  // Whether a ball centred at `x` drops through the row: a gap holds it there that it fits through.
  bool OpenAt(const RowSpan& span, float x) const {
    float from = -wall;
    for (const auto& [left, right] : span.lands) {
      if (x < left) return left - from >= 2 * radius && x - radius >= from - 1e-4f && x + radius <= left + 1e-4f;
      from = std::max(from, right);
    }
    return wall - from >= 2 * radius && x - radius >= from - 1e-4f;
  }

  WorldData world{};
  float radius = 0;
  float wall = 0;
};

TEST_F(WallGapTest, BothWallGapsOfEveryRowAreTooNarrowToSinkIntoOrWideEnoughToDropThrough) {
  constexpr int kRows = 100000;
  const std::vector<LandsScript*> rows = Rows();
  ASSERT_FALSE(rows.empty());
  int drawn = 0, unfair = 0;
  // How often a ball falling beside each wall, or at points across the shaft, finds the row open.
  int openBesideWalls = 0;
  std::vector<int> openAcross(9, 0);
  while (drawn < kRows) {
    for (LandsScript* row : rows) {
      row->GenerateLandLocate();
      ++drawn;
      const std::optional<RowSpan> span = Span(*row);
      if (!span) continue;
      const float leftGap = span->left + wall, rightGap = wall - span->right;
      if (!Fair(leftGap) || !Fair(rightGap)) {
        if (++unfair <= 5) ADD_FAILURE() << row->Object().Name() << ": wall gaps " << leftGap << " and " << rightGap;
      }
      openBesideWalls += OpenAt(*span, -wall + radius) + OpenAt(*span, wall - radius);
      for (size_t p = 0; p < openAcross.size(); ++p) {
        const float x = -wall + radius + (2 * wall - 2 * radius) * static_cast<float>(p + 1) / static_cast<float>(openAcross.size() + 1);
        openAcross[p] += OpenAt(*span, x);
      }
    }
  }
  EXPECT_EQ(unfair, 0) << "of " << drawn << " rows";
  // A fall beside a wall is no deadlier than a fall anywhere else: the rows below are open there
  // no more often than at the average point across the shaft.
  const double besideWalls = openBesideWalls / (2.0 * drawn);
  double across = 0;
  for (const int open : openAcross) across += open / static_cast<double>(drawn);
  across /= static_cast<double>(openAcross.size());
  EXPECT_LE(besideWalls, across) << "open beside a wall in " << besideWalls << " of rows, across the shaft in " << across;
  RecordProperty("open_beside_walls", std::to_string(besideWalls));
  RecordProperty("open_across", std::to_string(across));
}

struct ProbeCase {
  std::string name;
  float gap;  // between the land and the wall; below 0 the land reaches in under the wall
  bool rightWall;
};

void PrintTo(const ProbeCase& probe, std::ostream* out) { *out << probe.name; }

ProbeCase Probe(float gap, bool rightWall) {
  std::ostringstream name;
  name << (rightWall ? "right" : "left") << " wall gap " << gap;
  return {name.str(), gap, rightWall};
}

class WallGapProbeTest : public WallGapTest, public ::testing::WithParamInterface<ProbeCase> {};

// The ball pressed into the wall gap for a second, then steered away from the wall: it rolls out
// onto the land or drops through the gap, and is never held there.
TEST_P(WallGapProbeTest, ABallPressedIntoTheGapEscapesBySteering) {
  const ProbeCase probe = GetParam();
  PlayerScript& ball = *GameControllerScript::Instance()->Player();
  LandsScript* row = nullptr;
  for (LandsScript* candidate : Rows()) {
    if (candidate->GetTransform().GetChild(0)->Object().ActiveSelf() &&
        std::fabs(candidate->GetTransform().GetChild(0)->Position().x - ball.GetTransform().Position().x) < 0.1f) {
      row = candidate;  // the start row, whose land 0 the ball stands on
    }
  }
  ASSERT_NE(row, nullptr);
  engine::Transform& start = *row->GetTransform().GetChild(0);
  const float side = probe.rightWall ? 1.0f : -1.0f;
  const float halfLand = 0.5f * LandWidth(*row);
  const engine::Vec3 at = start.Position();
  start.SetPosition({side * (wall - probe.gap - halfLand), at.y, at.z});
  const float landTop = at.y + 0.5f * world.rows.landThickness;
  ball.GetTransform().SetPosition({side * (wall - radius), landTop + radius + 0.05f, 0});
  engine::Rigidbody2D& body = *ball.Object().GetComponent<engine::Rigidbody2D>();
  body.SetVelocity({0, 0});
  body.SetAngularVelocity(0);

  engine::Input& input = *runtime.Service<engine::Input>();
  const engine::KeyCode towardsWall = probe.rightWall ? engine::KeyCode::D : engine::KeyCode::A;
  const engine::KeyCode away = probe.rightWall ? engine::KeyCode::A : engine::KeyCode::D;
  input.InjectKeyDown(towardsWall);
  RunFrames(kFramesPerSecond);
  input.InjectKeyUp(towardsWall);
  input.InjectKeyDown(away);
  RunFrames(3 * kFramesPerSecond / 2);
  input.InjectKeyUp(away);

  const engine::Vec3 now = ball.GetTransform().Position();
  const float fromWall = wall - side * now.x;
  const float landTopNow = start.Position().y + 0.5f * world.rows.landThickness;
  const bool rolledOut = fromWall > 2 * radius + 0.3f;
  const bool droppedThrough = now.y < landTopNow - 2 * radius;
  EXPECT_TRUE(rolledOut || droppedThrough) << "ball at (" << now.x << ", " << now.y << "), land top " << landTopNow;
  EXPECT_EQ(GameControllerScript::Instance()->Status(), GameStatus::Play);
}

// Both bands of each wall: from a row reaching in under the wall to just below the ball's radius,
// and from just above its diameter up.
INSTANTIATE_TEST_SUITE_P(Bands, WallGapProbeTest,
                         ::testing::Values(Probe(-0.3f, false), Probe(0, false), Probe(0.15f, false),
                                           Probe(0.35f, false), Probe(0.76f, false), Probe(1.2f, false),
                                           Probe(-0.3f, true), Probe(0, true), Probe(0.15f, true), Probe(0.35f, true),
                                           Probe(0.76f, true), Probe(1.2f, true)),
                         test_support::CaseName());

}  // namespace
}  // namespace game::testing
