#pragma once

namespace engine {
class Scene;
}

namespace game {

struct GameArt;
struct WorldData;

// A calm, dark sheet over the stadium between the walls, from the floor spikes to the ceiling's: the
// busy, many-coloured crowd stays around the shaft, while inside it the lands, the ball and the
// hazards stand out against a plain ground.
void BuildPlayfieldSheet(engine::Scene& scene, const WorldData& world, const GameArt& art);

}  // namespace game
