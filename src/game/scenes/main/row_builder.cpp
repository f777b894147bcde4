#include "game/scenes/main/row_builder.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/lands_script.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/world_data.h"
#include "game/scenes/scene_layers.h"
#include "game/scenes/scene_view_ids.h"
#include "platform/net/network_view.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;

constexpr float kRowSpacing = 2;
constexpr int32_t kLandOrder = 0;
constexpr int32_t kFeatureOrder = 5;
constexpr int32_t kGoalOrder = 12;  // in front of the ball, so a scored ball sits in the net
constexpr float kLandEdgeRadius = 0.05f;
constexpr int32_t kMaxSpacingDraws = 1000;

GameObject& Child(engine::Scene& scene, GameObject& parent, std::string name, Vec2 localPosition) {
  GameObject& child = scene.CreateObject(std::move(name), &parent.GetTransform());
  child.GetTransform().SetLocalPosition(localPosition);
  return child;
}

void AddSprite(GameObject& object, const std::shared_ptr<engine::Sprite>& sprite, Vec2 size, int32_t order) {
  auto& renderer = object.AddComponent<engine::SpriteRenderer>(sprite);
  renderer.SetSize(size);
  renderer.SetSortingOrder(order);
}

engine::BoxCollider2D& AddBox(GameObject& object, Vec2 size, Vec2 offset, bool trigger) {
  auto& box = object.AddComponent<engine::BoxCollider2D>();
  box.SetSize(size);
  box.SetOffset(offset);
  box.SetTrigger(trigger);
  return box;
}

// The goal stands on the land with its mouth to the left (LandsScript turns it to the ball). The
// trigger fills the goal from the mouth, reaching a little out of it, to the slanted back net, which
// is solid ground: a ball scores by rolling in through the mouth or by dropping in from above, and
// the net keeps it from running out at the back.
void BuildGoal(engine::Scene& scene, GameObject& container, const GoalData& data, const GameArt& art) {
  GameObject& goal = Child(scene, container, "Goal", {});
  AddSprite(goal, art.goal, {data.width, data.height}, kGoalOrder);
  const float left = -data.width * 0.5f;
  const float backTop = left + data.width * 0.62f;

  GameObject& trigger = Child(scene, goal, "GoalTrigger", {});
  trigger.SetTag("Goal");
  trigger.SetLayer(SceneLayers::kTrigger);
  const float triggerLeft = left - data.triggerOverhang, triggerRight = left + data.width * 0.55f;
  AddBox(trigger, {triggerRight - triggerLeft, data.height}, {(triggerLeft + triggerRight) * 0.5f, data.height * 0.5f}, true);

  GameObject& net = Child(scene, goal, "BackNet", {});
  net.SetLayer(SceneLayers::kGround);
  const float thick = data.post * 1.5f;
  net.AddComponent<engine::PolygonCollider2D>().SetPoints(
      {{backTop - thick, data.height}, {backTop, data.height}, {-left, 0}, {-left - thick, 0}});
  goal.SetActive(false);
}

void BuildSpikes(engine::Scene& scene, GameObject& container, const FeaturesData& data, const GameArt& art) {
  GameObject& spikes = Child(scene, container, "Spikes", {});
  spikes.SetTag("Spike");
  spikes.SetLayer(SceneLayers::kHazard);
  AddSprite(spikes, art.spikeFeature, {data.spikeWidth, data.spikeHeight}, kFeatureOrder);
  AddBox(spikes, {data.spikeWidth * 0.85f, data.spikeHeight * 0.6f}, {0, data.spikeHeight * 0.3f}, false);
  spikes.SetActive(false);
}

void BuildCoin(engine::Scene& scene, GameObject& container, const FeaturesData& data, const GameArt& art) {
  GameObject& coin = Child(scene, container, "Coin", {0, data.coinHover});
  coin.SetTag("Coin");
  coin.SetLayer(SceneLayers::kTrigger);
  AddSprite(coin, art.coin, {data.coinDiameter, data.coinDiameter}, kFeatureOrder);
  auto& circle = coin.AddComponent<engine::CircleCollider2D>();
  circle.SetRadius(data.coinDiameter * 0.5f);
  circle.SetTrigger(true);
  coin.SetActive(false);
}

void BuildCard(engine::Scene& scene, GameObject& container, const FeaturesData& data, const GameArt& art, bool red) {
  const char* kind = red ? "RedCard" : "YellowCard";
  GameObject& card = Child(scene, container, kind, {0, data.cardHover});
  card.SetTag(kind);
  card.SetLayer(SceneLayers::kTrigger);
  AddSprite(card, red ? art.redCard : art.yellowCard, data.cardSize, kFeatureOrder);
  AddBox(card, data.cardSize, {}, true);
  card.SetActive(false);
}

GameObject& BuildLand(engine::Scene& scene, GameObject& row, int32_t index, const LandSetData& set,
                      const WorldData& world, const GameArt& art, bool redCard) {
  const float thickness = world.rows.landThickness;
  GameObject& land = Child(scene, row, fmt::format("Land {}", index), {});
  land.SetTag("Land");
  land.SetLayer(SceneLayers::kGround);
  const auto& variants = art.lands.at(set.lands);
  AddSprite(land, variants[static_cast<size_t>(index) % variants.size()], {set.landWidth, thickness}, kLandOrder);
  // Rounded corners let the ball roll off an edge instead of catching on it.
  AddBox(land, {set.landWidth - 2 * kLandEdgeRadius, thickness - 2 * kLandEdgeRadius}, {}, false)
      .SetEdgeRadius(kLandEdgeRadius);

  GameObject& container = Child(scene, land, "Decorations", {0, thickness * 0.5f});
  BuildGoal(scene, container, world.goal, art);
  BuildSpikes(scene, container, world.features, art);
  BuildCoin(scene, container, world.features, art);
  BuildCard(scene, container, world.features, art, redCard);
  return land;
}

// The mean of a spacing draw: uniform over 0..range, less the open band LandsScript draws again.
float MeanSpacing(const RowsData& rows) {
  const float low = std::min(rows.minIncludeRange, rows.landPositionRange);
  const float high = std::min(rows.maxIncludeRange, rows.landPositionRange);
  const float kept = low + (rows.landPositionRange - high);
  if (kept <= 0) return 0;
  return (low * low * 0.5f + (rows.landPositionRange * rows.landPositionRange - high * high) * 0.5f) / kept;
}

float DrawSpacing(const RowsData& rows, engine::Random& random) {
  float r = random.Range(0.0f, rows.landPositionRange);
  for (int32_t i = 0; i < kMaxSpacingDraws && rows.minIncludeRange < r && r < rows.maxIncludeRange; ++i) {
    r = random.Range(0.0f, rows.landPositionRange);
  }
  return r;
}

// Where the lands of a row stand behind the menus, in the row's own x.
struct MenuLayout {
  std::vector<float> x;
  std::vector<bool> shown;
};

// A layout drawn like LandsScript's, minus decorations, so the menus show a field like the game's.
MenuLayout DrawMenuLayout(const RowsData& rows, const LandSetData& set, engine::Random& random) {
  MenuLayout layout;
  float sum = 0;
  for (int32_t i = 0; i < set.lands; ++i) {
    sum += set.constantRange + DrawSpacing(rows, random);
    layout.x.push_back(sum);
    layout.shown.push_back(random.Range(0.0f, 1.0f) < rows.menuLandChance);
  }
  return layout;
}

// A first-plane row's start layout keeps the scene's positions: land 0 under the ball, lands 1 and
// 2 under the online start points, the rest where a layout would put them on average.
MenuLayout StartLayout(const RowsData& rows, const LandSetData& set, const BallData& ball, float rowX) {
  MenuLayout layout;
  const float pitch = set.constantRange + MeanSpacing(rows);
  for (int32_t i = 0; i < set.lands; ++i) {
    float worldX = rowX + pitch * static_cast<float>(i + 1);
    if (i == 0) worldX = ball.startX;
    if (i == 1 || i == 2) worldX = ball.onlineStarts[static_cast<size_t>(i - 1)];
    layout.x.push_back(worldX - rowX);
    layout.shown.push_back(i == 0);
  }
  return layout;
}

// The row's origin: where land 0 would stand flush against the left wall without a spacing draw.
float RowX(const ShaftData& shaft, const LandSetData& set) {
  return -0.5f * shaft.innerWidth - set.constantRange + 0.5f * set.landWidth;
}

// Wall gaps as LandsScript keeps them, in the row's own x: the rule of the gaps between two lands,
// whose spacing draws leave out the band between min_include_range and max_include_range.
WallFit RowWallFit(const WorldData& world, const LandSetData& set, float rowX) {
  return WallFit{.left = -0.5f * world.shaft.innerWidth - rowX,
                 .right = 0.5f * world.shaft.innerWidth - rowX,
                 .landWidth = set.landWidth,
                 .narrowGap = world.rows.minIncludeRange,
                 .wideGap = world.rows.maxIncludeRange};
}

LandsScript::SceneData RowSceneData(const RowsData& rows, const LandSetData& set, bool firstPlane) {
  LandsScript::SceneData data;
  data.speed = rows.speed;
  data.landPositionRange = rows.landPositionRange;
  data.isFirstPlane = firstPlane;
  data.minIncludeRange = rows.minIncludeRange;
  data.maxIncludeRange = rows.maxIncludeRange;
  data.constantRange = set.constantRange;
  data.topPos = rows.topPos;
  data.spawnPos = rows.spawnPos;
  return data;
}

}  // namespace

BuiltRows BuildRows(engine::Scene& scene, const WorldData& world, const GameArt& art) {
  const RowsData& rows = world.rows;
  engine::Random menuRandom(rows.menuLayoutSeed);
  engine::Random cardRandom(world.features.layoutSeed);
  BuiltRows built;
  for (int32_t i = 0; i < rows.count; ++i) {
    const LandSetData& set = rows.SetFor(rows.landCounts[static_cast<size_t>(i)]);
    const bool firstPlane = rows.IsFirstPlane(i);
    const float rowX = RowX(world.shaft, set);
    const float rowY = rows.startY - kRowSpacing * static_cast<float>(i);
    GameObject& row = scene.CreateObject(fmt::format("Row {:02}", i));
    row.GetTransform().SetLocalPosition({rowX, rowY, 0});
    row.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Kinematic);
    // The master's rows, recycled rows too, stand where the master has them on the other device.
    row.AddComponent<platform::NetworkView>(SceneViewIds::kFirstRow + i).SetObserved(true);

    LandsScript::SceneData data = RowSceneData(rows, set, firstPlane);
    data.wallFit = RowWallFit(world, set, rowX);
    MenuLayout layout = firstPlane ? StartLayout(rows, set, world.ball, rowX) : DrawMenuLayout(rows, set, menuRandom);
    if (!firstPlane) {
      const float offset = data.wallFit.Offset(layout.x, layout.shown, i % 2 == 1, menuRandom.Range(0.0f, 1.0f));
      for (float& x : layout.x) x += offset;
    }
    for (int32_t l = 0; l < set.lands; ++l) {
      const bool red = cardRandom.Range(0.0f, 1.0f) < world.features.redCardShare;
      GameObject& land = BuildLand(scene, row, l, set, world, art, red);
      land.GetTransform().SetLocalPosition({layout.x[static_cast<size_t>(l)], 0, 0});
      land.SetActive(layout.shown[static_cast<size_t>(l)]);
      data.lands.emplace_back(&land);
    }
    built.rows.emplace_back(&row.AddComponent<LandsScript>(std::move(data)));

    if (firstPlane && built.onlineStarts.empty()) {
      const float standY = rowY + rows.landThickness * 0.5f + world.ball.diameter * 0.5f + world.ball.startLift;
      built.ballStart = {world.ball.startX, standY, 0};
      for (const float x : world.ball.onlineStarts) built.onlineStarts.push_back({x, standY, 0});
    }
  }
  return built;
}

}  // namespace game
