#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/vectors.h"
#include "game/shared/player_avatar.h"

namespace engine {
class Scene;
}

namespace game {

class PlayerScript;
struct GameArt;
struct WorldData;

// A ball: a football tagged "Player" on the player layer, scaled to its diameter (its collider's
// radius is 0.5, so the ground check below its centre lands on its bottom), a kinematic body until
// play, a network view, the child "GroundCheck", and the PlayerScript steering it, which raises dust
// on landing on a land. The template is also the networked ball of a race, registered with the
// multiplayer service under kBallTemplateName: there it wears the skin of `skins` that its spawn
// names, and the other player's ball is drawn under this peer's own and marked by an arrow.
inline constexpr const char* kBallTemplateName = "Player";
engine::ObjectTemplate BallTemplate(const WorldData& world, const GameArt& art, const std::vector<PlayerAvatar>& skins);

// The scene's own ball at `position`, its view under its fixed id.
engine::Ref<PlayerScript> BuildBall(engine::Scene& scene, const WorldData& world, const GameArt& art,
                                    const std::vector<PlayerAvatar>& skins, engine::Vec3 position);

}  // namespace game
