#include "game/scenes/data/world_data.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>

#include "game/scenes/data/data_table.h"

namespace game {
namespace {

constexpr float kRowSpacing = 2;  // GameControllerScript stands row i at start_y - 2 i
constexpr int32_t kMinLands = 5;
constexpr int32_t kMaxLands = 7;
constexpr float kBig = 1000;

ShaftData ReadShaft(DataTable table) {
  ShaftData shaft{};
  shaft.innerWidth = table.Float("inner_width", 3, 40);
  shaft.wallThickness = table.Float("wall_thickness", 0.1f, 5);
  shaft.wallHeight = table.Float("wall_height", 10, 200);
  shaft.topSpikeTips = table.Float("top_spike_tips", -kBig, kBig);
  shaft.bottomSpikeTips = table.Float("bottom_spike_tips", -kBig, kBig);
  shaft.spikeDepth = table.Float("spike_depth", 0.1f, 3);
  shaft.spikePitch = table.Float("spike_pitch", 0.1f, 3);
  if (shaft.bottomSpikeTips >= shaft.topSpikeTips) table.Fail("bottom_spike_tips", "must lie below top_spike_tips");
  table.Finish();
  return shaft;
}

std::vector<LandSetData> ReadLandSets(DataTable& root) {
  std::vector<LandSetData> sets;
  for (DataTable table : root.Tables("land_sets", 1, kMaxLands - kMinLands + 1)) {
    LandSetData set{};
    set.lands = table.Int("lands", kMinLands, kMaxLands);
    set.landWidth = table.Float("land_width", 0.2f, 5);
    set.constantRange = table.Float("constant_range", 0, 5);
    table.Finish();
    if (std::any_of(sets.begin(), sets.end(), [&](const LandSetData& s) { return s.lands == set.lands; })) {
      table.Fail("lands", fmt::format("repeats the land set for {} lands", set.lands));
    }
    sets.push_back(set);
  }
  return sets;
}

void CheckRows(DataTable& table, const RowsData& rows) {
  if (std::fabs((rows.topPos - rows.spawnPos) - kRowSpacing * static_cast<float>(rows.count)) > 1e-4f) {
    table.Fail("spawn_pos", fmt::format("must lie {} below top_pos, so that {} recycling rows stay {} apart",
                                        kRowSpacing * static_cast<float>(rows.count), rows.count, kRowSpacing));
  }
  if (rows.minIncludeRange > rows.maxIncludeRange) table.Fail("max_include_range", "must not be below min_include_range");
  if (rows.minIncludeRange <= 0 && rows.maxIncludeRange >= rows.landPositionRange) {
    table.Fail("max_include_range", "leaves no spacing outside the band from min_include_range to it");
  }
  if (static_cast<int32_t>(rows.landCounts.size()) != rows.count) {
    table.Fail("land_counts", fmt::format("must hold one land count for each of the {} rows", rows.count));
  }
  if (rows.firstPlaneRows.empty() || !std::is_sorted(rows.firstPlaneRows.begin(), rows.firstPlaneRows.end()) ||
      std::adjacent_find(rows.firstPlaneRows.begin(), rows.firstPlaneRows.end()) != rows.firstPlaneRows.end() ||
      rows.firstPlaneRows.back() >= rows.count) {
    table.Fail("first_plane_rows", fmt::format("must list distinct rows 0 to {} in ascending order", rows.count - 1));
  }
}

RowsData ReadRows(DataTable& root) {
  DataTable table = root.Table("rows");
  RowsData rows{};
  rows.count = table.Int("count", 2, 64);
  rows.startY = table.Float("start_y", -kBig, kBig);
  rows.topPos = table.Float("top_pos", -kBig, kBig);
  rows.spawnPos = table.Float("spawn_pos", -kBig, kBig);
  rows.speed = table.Float("speed", 0, 20);
  rows.landPositionRange = table.Float("land_position_range", 0, 5);
  rows.minIncludeRange = table.Float("min_include_range", 0, 5);
  rows.maxIncludeRange = table.Float("max_include_range", 0, 5);
  rows.firstPlaneRows = table.Ints("first_plane_rows", 0, 63, 1, 64);
  rows.landCounts = table.Ints("land_counts", kMinLands, kMaxLands, 1, 64);
  rows.menuLayoutSeed = static_cast<uint32_t>(table.Int("menu_layout_seed", 0, INT32_MAX));
  rows.menuLandChance = table.Float("menu_land_chance", 0, 1);
  CheckRows(table, rows);
  table.Finish();

  rows.landSets = ReadLandSets(root);
  for (size_t i = 0; i < rows.landCounts.size(); ++i) {
    const int32_t count = rows.landCounts[i];
    if (std::none_of(rows.landSets.begin(), rows.landSets.end(), [&](const LandSetData& s) { return s.lands == count; })) {
      table.Fail(fmt::format("land_counts[{}]", i), fmt::format("has no land set for {} lands", count));
    }
  }
  DataTable lands = root.Table("lands");
  rows.landThickness = lands.Float("thickness", 0.1f, 2);
  lands.Finish();
  return rows;
}

GoalData ReadGoal(DataTable table) {
  GoalData goal{};
  goal.width = table.Float("width", 0.3f, 4);
  goal.height = table.Float("height", 0.3f, 4);
  goal.post = table.Float("post", 0.01f, 0.5f);
  goal.triggerOverhang = table.Float("trigger_overhang", 0, 1);
  table.Finish();
  return goal;
}

FeaturesData ReadFeatures(DataTable table) {
  FeaturesData features{};
  features.coinDiameter = table.Float("coin_diameter", 0.1f, 2);
  features.coinHover = table.Float("coin_hover", 0, 3);
  features.spikeWidth = table.Float("spike_width", 0.1f, 4);
  features.spikeHeight = table.Float("spike_height", 0.05f, 2);
  features.cardSize = table.Vec2("card_size", 0.1f, 2);
  features.cardHover = table.Float("card_hover", 0, 3);
  features.redCardShare = table.Float("red_card_share", 0, 1);
  features.layoutSeed = static_cast<uint32_t>(table.Int("layout_seed", 0, INT32_MAX));
  table.Finish();
  return features;
}

BallData ReadBall(DataTable table) {
  BallData ball{};
  ball.startX = table.Float("start_x", -kBig, kBig);
  ball.startLift = table.Float("start_lift", 0, 5);
  ball.onlineStarts = table.Floats("online_starts", -kBig, kBig, 2, 2);
  ball.diameter = table.Float("diameter", 0.1f, 3);
  ball.mass = table.Float("mass", 0.01f, 100);
  ball.drag = table.Float("drag", 0, 20);
  ball.angularDrag = table.Float("angular_drag", 0, 20);
  ball.gravityScale = table.Float("gravity_scale", 0, 10);
  ball.friction = table.Float("friction", 0, 5);
  ball.bounciness = table.Float("bounciness", 0, 1);
  ball.steerSpeed = table.Float("steer_speed", 0, 1000);
  ball.disableMoveDuration = table.Float("disable_move_duration", 0, 60);
  table.Finish();
  return ball;
}

SpeedData ReadSpeed(DataTable table) {
  SpeedData speed{};
  speed.progress = table.Float("progress", 0, 100);
  speed.maxProgress = table.Float("max_progress", 0, 100);
  table.Finish();
  return speed;
}

BackdropData ReadBackdrop(DataTable table) {
  BackdropData backdrop{};
  backdrop.range = table.Float("range", -100, 100);
  if (backdrop.range == 0) table.Fail("range", "must not be 0 (it divides the backdrop's movement)");
  backdrop.size = table.Vec2("size", 1, 200);
  backdrop.topY = table.Float("top_y", -kBig, kBig);
  backdrop.lowerTiers = table.Int("lower_tiers", 0, 8);
  backdrop.pitchDepth = table.Float("pitch_depth", 0, 200);
  backdrop.pixelsPerUnit = table.Float("pixels_per_unit", 4, 200);
  backdrop.seed = static_cast<uint32_t>(table.Int("seed", 0, INT32_MAX));
  backdrop.flags = table.Int("flags", 0, 16);
  backdrop.flagSize = table.Vec2("flag_size", 0.1f, 5);
  table.Finish();
  return backdrop;
}

EffectsData ReadEffects(DataTable table) {
  EffectsData effects{};
  effects.dustSeconds = table.Float("dust_seconds", 0.05f, 10);
  effects.memeSeconds = table.Float("meme_seconds", 0.1f, 10);
  table.Finish();
  return effects;
}

}  // namespace

const LandSetData& RowsData::SetFor(int32_t landCount) const {
  return *std::find_if(landSets.begin(), landSets.end(), [&](const LandSetData& s) { return s.lands == landCount; });
}

bool RowsData::IsFirstPlane(int32_t row) const {
  return std::find(firstPlaneRows.begin(), firstPlaneRows.end(), row) != firstPlaneRows.end();
}

WorldData ReadWorldData(DataTable root) {
  WorldData world{};
  DataTable physics = root.Table("world");
  world.gravity = physics.Float("gravity", -100, 100);
  physics.Finish();
  DataTable camera = root.Table("camera");
  world.viewHeight = camera.Float("view_height", 2, 100);
  world.viewSideMargin = camera.Float("side_margin", 0, 10);
  world.viewEndMargin = camera.Float("end_margin", 0, 10);
  world.background = camera.Color("background");
  camera.Finish();
  world.shaft = ReadShaft(root.Table("shaft"));
  world.rows = ReadRows(root);
  world.goal = ReadGoal(root.Table("goal"));
  world.features = ReadFeatures(root.Table("features"));
  world.ball = ReadBall(root.Table("ball"));
  world.speed = ReadSpeed(root.Table("speed"));
  world.backdrop = ReadBackdrop(root.Table("backdrop"));
  world.effects = ReadEffects(root.Table("effects"));
  root.Finish();
  return world;
}

}  // namespace game
