#include "game/scenes/main/shaft_builder.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/animator.h"
#include "game/gameplay/bg_script.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/world_data.h"
#include "game/scenes/effects/reveal_on_show.h"
#include "game/scenes/scene_layers.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kCameraZ = -10;
constexpr int32_t kBackdropOrder = -100;
constexpr int32_t kFlagOrder = -90;
constexpr int32_t kWallOrder = 20;
constexpr int32_t kPitOrder = 24;
constexpr int32_t kSpikeOrder = 25;
constexpr float kPitDepth = 8;
constexpr float kShieldWidth = 60;
constexpr engine::Color kBackdropTint{0.44f, 0.48f, 0.62f, 1};
constexpr float kFlagRaiseSeconds = 0.6f;

GameObject& Place(engine::Scene& scene, std::string name, Vec3 position, GameObject* parent = nullptr) {
  GameObject& object = scene.CreateObject(std::move(name), parent ? &parent->GetTransform() : nullptr);
  object.GetTransform().SetLocalPosition(position);
  return object;
}

engine::SpriteRenderer& AddSprite(GameObject& object, const std::shared_ptr<engine::Sprite>& sprite, Vec2 size, int32_t order) {
  auto& renderer = object.AddComponent<engine::SpriteRenderer>(sprite);
  renderer.SetSize(size);
  renderer.SetSortingOrder(order);
  return renderer;
}

void BuildWall(engine::Scene& scene, const WorldData& world, const GameArt& art, bool right) {
  const ShaftData& shaft = world.shaft;
  const float x = (shaft.innerWidth + shaft.wallThickness) * 0.5f * (right ? 1.0f : -1.0f);
  const float y = (shaft.topSpikeTips + shaft.bottomSpikeTips) * 0.5f;
  GameObject& wall = Place(scene, right ? ShaftNames::kRightWall : ShaftNames::kLeftWall, {x, y, 0});
  wall.SetLayer(SceneLayers::kWall);
  // The painting's lit edge is on its right: the right wall turns it to face the shaft.
  if (right) wall.GetTransform().SetLocalEulerAngles({0, 180, 0});
  AddSprite(wall, art.wall, {shaft.wallThickness, shaft.wallHeight}, kWallOrder);
  wall.AddComponent<engine::BoxCollider2D>().SetSize({shaft.wallThickness, shaft.wallHeight});
}

// A strip whose spikes point away from the shaft's middle is turned half about z; its collider stops
// a little short of the tips so that the ball dies where it looks touched.
void BuildSpikeStrip(engine::Scene& scene, const WorldData& world, const GameArt& art, bool top) {
  const ShaftData& shaft = world.shaft;
  const float width = shaft.innerWidth + 2 * shaft.wallThickness;
  const float tips = top ? shaft.topSpikeTips : shaft.bottomSpikeTips;
  const float outwards = top ? 1.0f : -1.0f;
  GameObject& strip = Place(scene, top ? ShaftNames::kTopSpikes : ShaftNames::kBottomSpikes, {0, tips + outwards * shaft.spikeDepth * 0.5f, 0});
  strip.SetTag("Spike");
  strip.SetLayer(SceneLayers::kHazard);
  if (top) strip.GetTransform().SetLocalEulerAngles({0, 0, 180});
  AddSprite(strip, art.spikeStrip, {width, shaft.spikeDepth}, kSpikeOrder);
  auto& box = strip.AddComponent<engine::BoxCollider2D>();
  const float reach = shaft.spikeDepth * 0.85f;
  box.SetSize({width, reach});
  box.SetOffset({0, -shaft.spikeDepth * 0.5f + reach * 0.5f});

  GameObject& pit = Place(scene, top ? "Ceiling" : "Pit", {0, tips + outwards * kPitDepth * 0.5f, 0});
  AddSprite(pit, top ? art.pitTop : art.pitBottom, {width, kPitDepth}, kPitOrder);
}

}  // namespace

GameObject& BuildCamera(engine::Scene& scene, const WorldData& world, Vec3 lookAt, float shieldHeight) {
  GameObject& object = Place(scene, "Main Camera", {lookAt.x, lookAt.y, kCameraZ});
  object.SetTag(engine::Camera::kMainCameraTag);
  auto& camera = object.AddComponent<engine::Camera>();
  camera.SetOrthographicSize(world.viewHeight * 0.5f);
  camera.SetBackgroundColor(world.background);

  GameObject& shield = Place(scene, "TouchShield", {0, -world.viewHeight * 0.5f + shieldHeight * 0.5f, -kCameraZ}, &object);
  shield.SetLayer(SceneLayers::kTouchShield);
  shield.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto& box = shield.AddComponent<engine::BoxCollider2D>();
  box.SetSize({kShieldWidth, shieldHeight});
  box.SetTrigger(true);
  return object;
}

// The stadium from the top down: the painting's sky and stands, more tiers of stands, the painting's
// boards and pitch, and more pitch. Its flags stand on the roof.
std::vector<engine::Ref<engine::Animator>> BuildBackdrop(engine::Scene& scene, const WorldData& world, const GameArt& art) {
  const BackdropData& backdrop = world.backdrop;
  GameObject& root = Place(scene, "Backdrop", {});
  root.AddComponent<BgScript>(BgScript::SceneData{backdrop.range});
  const float width = backdrop.size.x;
  float top = backdrop.topY;
  const auto stack = [&](const char* name, const std::shared_ptr<engine::Sprite>& sprite, float height) -> GameObject& {
    GameObject& part = Place(scene, name, {0, top - height * 0.5f, 0}, &root);
    AddSprite(part, sprite, {width, height}, kBackdropOrder).SetColor(kBackdropTint);
    top -= height;
    return part;
  };
  const float painting = backdrop.size.y;
  GameObject& upper = stack("StadiumUpper", art.stadiumUpper, painting * StadiumLayout::kStandsBottom);
  for (int32_t i = 0; i < backdrop.lowerTiers; ++i) {
    stack("StadiumTier", art.stadiumTier, painting * (StadiumLayout::kStandsBottom - StadiumLayout::kStandsTop));
  }
  stack("StadiumLower", art.stadiumLower, painting * (1 - StadiumLayout::kStandsBottom));
  stack("Pitch", art.pitch, backdrop.pitchDepth);

  std::vector<engine::Ref<engine::Animator>> flags;
  const float roof = painting * (StadiumLayout::kStandsBottom * 0.5f - StadiumLayout::kStandsTop);
  const float spacing = width / static_cast<float>(backdrop.flags + 1);
  for (int32_t i = 0; i < backdrop.flags; ++i) {
    const float x = -width * 0.5f + spacing * (static_cast<float>(i) + 0.75f);
    GameObject& flag = Place(scene, fmt::format("Flag {}", i), {x, roof, 0}, &upper);
    AddSprite(flag, art.flags[static_cast<size_t>(i) % art.flags.size()], backdrop.flagSize, kFlagOrder);
    engine::TweenSettings raise;
    raise.kind = engine::TweenKind::SlideIn;
    raise.duration = kFlagRaiseSeconds;
    raise.slideOffset = {0, -backdrop.flagSize.y};
    flags.emplace_back(&flag.AddComponent<engine::Animator>(raise));
    flag.AddComponent<RevealOnShow>(RevealOnShow::SceneData{});
  }
  return flags;
}

FieldBounds CameraField(const WorldData& world) {
  const ShaftData& shaft = world.shaft;
  const float side = shaft.innerWidth * 0.5f + world.viewSideMargin;
  return FieldBounds{.min = {-side, shaft.bottomSpikeTips - world.viewEndMargin},
                     .max = {side, shaft.topSpikeTips + world.viewEndMargin}};
}

void BuildShaft(engine::Scene& scene, const WorldData& world, const GameArt& art) {
  BuildWall(scene, world, art, false);
  BuildWall(scene, world, art, true);
  BuildSpikeStrip(scene, world, art, true);
  BuildSpikeStrip(scene, world, art, false);
}

}  // namespace game
