#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/vectors.h"
#include "engine/render/color.h"

namespace game {

class DataTable;

// The playing field of "Main" as data/main.toml gives it. World units, seconds of game time.

struct ShaftData {
  float innerWidth;       // between the side walls
  float wallThickness;
  float wallHeight;       // centred on the shaft's middle
  float topSpikeTips;     // lower edge of the top strip's spikes
  float bottomSpikeTips;  // upper edge of the bottom strip's spikes
  float spikeDepth;       // tip to base of a strip
  float spikePitch;       // width of one spike
};

// The lands of a row with `lands` lands.
struct LandSetData {
  int32_t lands;
  float landWidth;
  float constantRange;  // LandsScript's fixed spacing before each land
};

struct RowsData {
  int32_t count;
  float startY;  // world height of row 0 before play
  float topPos;
  float spawnPos;
  float speed;
  float landPositionRange;
  float minIncludeRange;
  float maxIncludeRange;
  std::vector<int32_t> firstPlaneRows;  // ascending; the ball starts over the first
  std::vector<int32_t> landCounts;      // one per row
  uint32_t menuLayoutSeed;
  float menuLandChance;
  std::vector<LandSetData> landSets;    // one per land count in use
  float landThickness;

  const LandSetData& SetFor(int32_t landCount) const;
  bool IsFirstPlane(int32_t row) const;
};

struct GoalData {
  float width;
  float height;
  float post;             // back stanchion thickness
  float triggerOverhang;  // the scoring zone reaches this far out of the mouth
};

struct FeaturesData {
  float coinDiameter;
  float coinHover;  // coin centre above the land's top
  float spikeWidth;
  float spikeHeight;
  engine::Vec2 cardSize;
  float cardHover;
  float redCardShare;
  uint32_t layoutSeed;
};

struct BallData {
  float startX;
  float startLift;
  std::vector<float> onlineStarts;  // x of player 1's and player 2's start points
  float diameter;
  float mass;
  float drag;
  float angularDrag;
  float gravityScale;
  float friction;
  float bounciness;
  float steerSpeed;
  float disableMoveDuration;
};

struct SpeedData {
  float progress;
  float maxProgress;
};

struct BackdropData {
  float range;  // BgScript's divisor; never 0
  engine::Vec2 size;  // one painting of the stadium
  float topY;         // the painting's top above the backdrop's origin
  int32_t lowerTiers; // stands repeated between the painting's stands and its pitch
  float pitchDepth;   // the pitch reaching on below the stadium
  float pixelsPerUnit;
  uint32_t seed;
  int32_t flags;
  engine::Vec2 flagSize;
};

struct EffectsData {
  float dustSeconds;
  float memeSeconds;
};

struct WorldData {
  float gravity;
  float viewHeight;
  float viewSideMargin;  // of wall shown beside the shaft
  float viewEndMargin;   // shown beyond the tips of the ceiling and floor spikes
  engine::Color background;
  ShaftData shaft;
  RowsData rows;
  GoalData goal;
  FeaturesData features;
  BallData ball;
  SpeedData speed;
  BackdropData backdrop;
  EffectsData effects;
};

// Reads the root table of main.toml; throws SceneDataError naming the file and key of the first bad
// value, also for values that are fine alone but not together (rows that would not stay 2 apart, a
// spacing band that leaves nothing to draw, a land count without a land set).
WorldData ReadWorldData(DataTable root);

}  // namespace game
