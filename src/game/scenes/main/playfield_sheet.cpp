#include "game/scenes/main/playfield_sheet.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/world_data.h"

namespace game {
namespace {
// Over the backdrop and its flags, under the lands and everything on them.
constexpr int32_t kSheetOrder = -80;
}  // namespace

void BuildPlayfieldSheet(engine::Scene& scene, const WorldData& world, const GameArt& art) {
  const ShaftData& shaft = world.shaft;
  // Past both spike strips, so no stadium shows between a strip and the sheet.
  const float top = shaft.topSpikeTips + shaft.spikeDepth, bottom = shaft.bottomSpikeTips - shaft.spikeDepth;
  engine::GameObject& sheet = scene.CreateObject("PlayfieldSheet");
  sheet.GetTransform().SetLocalPosition({0, (top + bottom) * 0.5f, 0});
  auto& renderer = sheet.AddComponent<engine::SpriteRenderer>(art.playfieldSheet);
  renderer.SetSize(engine::Vec2{shaft.innerWidth, top - bottom});
  renderer.SetSortingOrder(kSheetOrder);
}

}  // namespace game
