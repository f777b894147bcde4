#include "game/bot/bot_pilot_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

// The ball is sent no nearer a wall than this beyond its radius: a ball that hits a wall hard can
// stick to it and ride it up.
constexpr float kWallMargin = 0.25f;
constexpr float kPassWidth = 0.8f;     // a narrower gap holds the ball up
constexpr float kRowTolerance = 0.5f;  // lands of one row stand level
// Closer than its radius to a spike or a card the ball touches it; these margins allow for its momentum.
constexpr float kSpikeMargin = 0.25f;
constexpr float kCardMargin = 0.15f;

// Heights of the ball the field is safe in: higher, its land soon carries it into the top spikes;
// lower, there are few rows left to catch a fall.
constexpr float kBandBelowTop = 9.8f;
constexpr float kBandAboveBottom = 14.7f;
constexpr float kLookAhead = 2;    // how far a land carries the ball up while it waits on it
constexpr float kHeightCost = 10;  // per unit outside the band

constexpr float kDeath = -1000;
constexpr float kCoinValue = 60;
constexpr float kGoalValue = 100;
constexpr float kYellowCost = 150;
constexpr float kRedCost = 500;  // steering frozen
constexpr float kSpikeNearbyCost = 20;
constexpr float kNetLandingCost = 300;  // a ball coming down on a goal's back can wedge behind it
constexpr float kDropCost = 5;          // each row fallen past: the less the ball falls, the surer it is
constexpr float kMoveCost = 2;          // per unit of steering, so near targets win ties

constexpr float kEdgeMargin = 0.5f;  // a waiting ball keeps this far from an edge it could roll off
constexpr float kZoneMargin = 0.1f;
// Past an edge by its radius and this the ball is sure to fall, yet slow enough to be steered in the
// air: this far out from the edge, or back in under the land it left.
constexpr float kRollOffMargin = 0.25f;
constexpr float kDropReachOut = 1.5f;
constexpr float kDropReachIn = 0.2f;
constexpr float kLandingSpread = 0.25f;  // a landing counts as good only if its neighbours are
constexpr float kSampleStep = 0.1f;
constexpr float kAirAccel = 3;  // what steering does to the ball in the air, less its drag

constexpr float kSteerGain = 2.5f;  // wanted speed per unit still to go, 1/s
constexpr float kSteerMaxSpeed = 3.5f;
constexpr float kSpeedTolerance = 0.3f;

struct Segment {
  float left;
  float right;
  float top;
  std::vector<const BotLand*> lands;
};

struct Row {
  float top;
  std::vector<Segment> segments;  // left to right
};

// Rows top first; lands closer than the ball can pass merged into one segment.
std::vector<Row> Rows(const BotView& view) {
  std::vector<const BotLand*> lands;
  for (const BotLand& land : view.lands) lands.push_back(&land);
  std::sort(lands.begin(), lands.end(), [](const BotLand* a, const BotLand* b) { return a->top > b->top; });
  std::vector<Row> rows;
  std::vector<std::vector<const BotLand*>> members;
  for (const BotLand* land : lands) {
    if (rows.empty() || rows.back().top - land->top > kRowTolerance) {
      rows.push_back({land->top, {}});
      members.emplace_back();
    }
    members.back().push_back(land);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    auto& row = members[i];
    std::sort(row.begin(), row.end(), [](const BotLand* a, const BotLand* b) { return a->left < b->left; });
    for (const BotLand* land : row) {
      std::vector<Segment>& segments = rows[i].segments;
      if (segments.empty() || land->left - segments.back().right >= kPassWidth) {
        segments.push_back({land->left, land->right, rows[i].top, {}});
      }
      segments.back().right = std::max(segments.back().right, land->right);
      segments.back().lands.push_back(land);
    }
  }
  return rows;
}

enum class ZoneKind { Spike, Card, Net };

struct Zone {
  float left;
  float right;
  ZoneKind kind;
  bool red;
  bool Contains(float x) const { return x > left && x < right; }
};

std::vector<Zone> Zones(const Segment& segment, float radius) {
  std::vector<Zone> zones;
  for (const BotLand* land : segment.lands) {
    if (land->spike) {
      zones.push_back({land->spike->left - radius - kSpikeMargin, land->spike->right + radius + kSpikeMargin, ZoneKind::Spike, false});
    }
    if (land->card) {
      zones.push_back({land->card->left - radius - kCardMargin, land->card->right + radius + kCardMargin, ZoneKind::Card, land->redCard});
    }
    if (land->net)
      zones.push_back({land->net->left - radius, land->net->right + radius, ZoneKind::Net, false});
  }
  return zones;
}

// The part of a segment the ball at x can roll over without touching a spike, a card or a net, and
// whether that part reaches the segment's edges.
struct Reach {
  float left;
  float right;
  bool leftEdge = true;
  bool rightEdge = true;
};

Reach ReachFrom(const Segment& segment, float x, float radius) {
  Reach reach{segment.left, segment.right};
  for (const Zone& zone : Zones(segment, radius)) {
    const bool blocksLeft = zone.right <= x || (zone.Contains(x) && zone.right - x < x - zone.left);
    if (blocksLeft) {
      reach.left = std::max(reach.left, zone.right);
      reach.leftEdge = false;
    } else {
      reach.right = std::min(reach.right, zone.left);
      reach.rightEdge = false;
    }
  }
  if (reach.right < reach.left) reach.left = reach.right = 0.5f * (reach.left + reach.right);
  return reach;
}

// Whether the ball can roll off that edge of its reach: nothing in the way, and room beside it to fall.
bool LeftExit(const Segment& segment, const Reach& reach, const BotShaft& shaft) {
  return reach.leftEdge && segment.left - shaft.left >= kPassWidth;
}

bool RightExit(const Segment& segment, const Reach& reach, const BotShaft& shaft) {
  return reach.rightEdge && shaft.right - segment.right >= kPassWidth;
}

float HeightValue(float y, const BotShaft& shaft) {
  const float low = shaft.bottomSpikes + kBandAboveBottom, high = shaft.topSpikes - kBandBelowTop;
  return -kHeightCost * (std::max(0.0f, low - y) + std::max(0.0f, y - high));
}

// The span of x the ball's centre is sent to.
float ClampToShaft(float x, const BotView& view) {
  const float clearance = view.ballRadius + kWallMargin;
  return std::clamp(x, view.shaft.left + clearance, view.shaft.right - clearance);
}

float CardCost(const Zone& card, const BotView& view) {
  return card.red || view.yellowCards >= 1 ? kRedCost : kYellowCost;
}

// What waiting on this part of a segment is worth, besides its height.
float FeatureValue(const Segment& segment, const Reach& reach) {
  float value = 0;
  const auto within = [&](float x) { return x >= reach.left && x <= reach.right; };
  for (const BotLand* land : segment.lands) {
    if (land->coin && within(*land->coin)) value += kCoinValue;
    if (land->goal && within(*land->goal)) value += kGoalValue;
    if (land->spike) value -= kSpikeNearbyCost;
  }
  return value;
}

float LandingValue(const Segment& segment, float x, const BotView& view) {
  float value = HeightValue(segment.top + view.ballRadius, view.shaft);
  for (const Zone& zone : Zones(segment, view.ballRadius)) {
    if (!zone.Contains(x)) continue;
    if (zone.kind == ZoneKind::Spike) return kDeath;
    if (zone.kind == ZoneKind::Card) value -= CardCost(zone, view);
    if (zone.kind == ZoneKind::Net) value -= kNetLandingCost;
  }
  const Reach reach = ReachFrom(segment, x, view.ballRadius);
  // With no way off, the land carries the ball up into the top spikes.
  if (!LeftExit(segment, reach, view.shaft) && !RightExit(segment, reach, view.shaft)) return kDeath;
  return value + FeatureValue(segment, reach);
}

// A ball falling at x from the height `below` lands on the first segment under it; past the last
// row it drops onto the bottom spikes.
float FallValue(const std::vector<Row>& rows, float x, float below, const BotView& view) {
  float cost = 0;
  for (const Row& row : rows) {
    if (row.top > below - kRowTolerance) continue;
    for (const Segment& segment : row.segments) {
      if (x >= segment.left && x <= segment.right) return LandingValue(segment, x, view) - cost;
    }
    cost += kDropCost;
  }
  return kDeath;
}

struct Choice {
  float x;
  float value;
};

// The best place to come down in [from, to], aiming where a small miss does no harm.
Choice BestLanding(const std::vector<Row>& rows, float from, float to, float below, float preferX,
                   const BotView& view) {
  from = ClampToShaft(from, view);
  to = ClampToShaft(to, view);
  Choice best{ClampToShaft(preferX, view), -std::numeric_limits<float>::max()};
  for (float x = from; x <= to; x += kSampleStep) {
    float value = FallValue(rows, x, below, view);
    value = std::min(value, FallValue(rows, x - kLandingSpread, below, view));
    value = std::min(value, FallValue(rows, x + kLandingSpread, below, view));
    value -= kMoveCost * std::abs(x - preferX);
    if (value > best.value) best = {x, value};
  }
  return best;
}

// Where to wait: where the ball is, unless that is near an edge or something to keep clear of.
float SafeSpot(const Reach& reach, float x) {
  const float from = reach.left + (reach.leftEdge ? kEdgeMargin : kZoneMargin);
  const float to = reach.right - (reach.rightEdge ? kEdgeMargin : kZoneMargin);
  if (from > to) return 0.5f * (reach.left + reach.right);
  return std::clamp(x, from, to);
}

float PlanOnSegment(const std::vector<Row>& rows, const Segment& segment, const BotView& view) {
  const float x = view.ball.x;
  const Reach reach = ReachFrom(segment, x, view.ballRadius);
  // Waiting until the land reaches the top spikes is worse than any fall, which a new row may catch.
  const float stay = view.ball.y + kLookAhead + view.ballRadius > view.shaft.topSpikes
                         ? kDeath - 1
                         : HeightValue(view.ball.y + kLookAhead, view.shaft);
  Choice best{SafeSpot(reach, x), stay};
  const auto consider = [&](float target, float value) {
    value -= kMoveCost * std::abs(target - x);
    if (value > best.value) best = {target, value};
  };
  for (const BotLand* land : segment.lands) {
    const auto within = [&](float at) { return at >= reach.left && at <= reach.right; };
    if (land->coin && within(*land->coin)) consider(*land->coin, stay + kCoinValue);
    if (land->goal && within(*land->goal)) consider(*land->goal, stay + kGoalValue);
  }
  // Dropping off an edge: where the ball can come down from it, with a little steering in the air.
  const float rollOff = view.ballRadius + kRollOffMargin;
  if (LeftExit(segment, reach, view.shaft)) {
    const float edge = segment.left;
    const Choice landing =
        BestLanding(rows, edge - kDropReachOut, edge + kDropReachIn, segment.top, edge - view.ballRadius, view);
    consider(std::min(landing.x, ClampToShaft(edge - rollOff, view)), landing.value - kDropCost);
  }
  if (RightExit(segment, reach, view.shaft)) {
    const float edge = segment.right;
    const Choice landing =
        BestLanding(rows, edge - kDropReachIn, edge + kDropReachOut, segment.top, edge + view.ballRadius, view);
    consider(std::max(landing.x, ClampToShaft(edge + rollOff, view)), landing.value - kDropCost);
  }
  return best.x;
}

float PlanInAir(const std::vector<Row>& rows, const BotView& view) {
  const float below = view.ball.y - view.ballRadius;
  const auto next =
      std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.top <= below - kRowTolerance; });
  if (next == rows.end()) return view.ball.x;
  const float t = std::sqrt(2 * (below - next->top) / view.fall);
  const float predicted = view.ball.x + view.velocity.x * t;
  const float reach = 0.5f * kAirAccel * t * t + 0.3f;
  return BestLanding(rows, predicted - reach, predicted + reach, below, predicted, view).x;
}

// The segment the ball stands on or is about to land on.
const Segment* Underfoot(const std::vector<Row>& rows, const BotView& view) {
  const engine::Vec2 ball = view.ball;
  const float radius = view.ballRadius;
  const float bottom = ball.y - radius;
  for (const Row& row : rows) {
    if (row.top > bottom + 0.2f || row.top < bottom - 0.3f) continue;
    for (const Segment& segment : row.segments) {
      if (ball.x >= segment.left - 0.8f * radius && ball.x <= segment.right + 0.8f * radius) return &segment;
    }
  }
  return nullptr;
}

}  // namespace

float PlanTargetX(const BotView& view) {
  const std::vector<Row> rows = Rows(view);
  if (const Segment* segment = Underfoot(rows, view)) return PlanOnSegment(rows, *segment, view);
  return PlanInAir(rows, view);
}

engine::KeyCode SteerKey(float x, float vx, float target) {
  const float wanted = std::clamp((target - x) * kSteerGain, -kSteerMaxSpeed, kSteerMaxSpeed);
  if (vx < wanted - kSpeedTolerance) return engine::KeyCode::D;
  if (vx > wanted + kSpeedTolerance) return engine::KeyCode::A;
  return engine::KeyCode::None;
}

}  // namespace game
