#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/vectors.h"
#include "game/gameplay/field_bounds.h"

namespace engine {
class Animator;
class GameObject;
class Scene;
}  // namespace engine

namespace game {

struct GameArt;
struct WorldData;

// The names the scene gives the shaft's parts, by which the autopilot reads the field's ends.
struct ShaftNames {
  static constexpr const char* kLeftWall = "LeftWall";
  static constexpr const char* kRightWall = "RightWall";
  static constexpr const char* kTopSpikes = "TopSpikes";
  static constexpr const char* kBottomSpikes = "BottomSpikes";
};

// The main camera at `lookAt`, a portrait view world.viewHeight tall. Under it, a trigger on the
// touch-shield layer covers the bottom `shieldHeight` units of the view, where the steering buttons
// are, so the hand-ball test's rays from a finger on a button stop there instead of reaching the
// ball.
engine::GameObject& BuildCamera(engine::Scene& scene, const WorldData& world, engine::Vec3 lookAt, float shieldHeight);

// The stadium behind everything, moved against the camera by a BgScript, with its flags, each raised
// by its Animator's "Show" (hidden until then). Returns the flags' animators, left to right.
std::vector<engine::Ref<engine::Animator>> BuildBackdrop(engine::Scene& scene, const WorldData& world, const GameArt& art);

// What the camera may show: the shaft with a strip of each wall, from a little above the ceiling's
// spike tips to a little below the floor's.
FieldBounds CameraField(const WorldData& world);

// The walls at the sides of the shaft and the spike strips ("Spike") across its top and bottom, each
// strip backed by a dark pit that hides the rows recycling behind it.
void BuildShaft(engine::Scene& scene, const WorldData& world, const GameArt& art);

}  // namespace game
