#include "game/scenes/main/ball_builder.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/player_script.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/world_data.h"
#include "game/scenes/effects/ball_skin.h"
#include "game/scenes/effects/effect_animation.h"
#include "game/scenes/effects/rival_marker.h"
#include "game/scenes/main/shaft_builder.h"
#include "game/scenes/scene_layers.h"
#include "game/scenes/scene_view_ids.h"
#include "platform/net/network_view.h"

namespace game {
namespace {

constexpr int32_t kBallOrder = 10;
constexpr int32_t kDustOrder = 11;
constexpr float kDustSize = 0.8f;
// The other player's ball and its arrow go under this peer's own ball, so they never hide it.
constexpr int32_t kRivalBallOrder = kBallOrder - 2;
constexpr float kRivalMarkerSize = 0.7f;  // ball diameters
constexpr float kRivalMarkerHeight = 1.1f;

std::vector<std::shared_ptr<engine::Sprite>> Pictures(const std::vector<PlayerAvatar>& skins) {
  std::vector<std::shared_ptr<engine::Sprite>> pictures;
  for (const PlayerAvatar& skin : skins) pictures.push_back(skin.Sprite);
  return pictures;
}

engine::ObjectTemplate DustTemplate(std::shared_ptr<engine::Sprite> sprite, float seconds) {
  return [sprite = std::move(sprite), seconds](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& dust = scene.CreateObject("Dust", parent);
    auto& renderer = dust.AddComponent<engine::SpriteRenderer>(sprite);
    renderer.SetSize(engine::Vec2{kDustSize, kDustSize * 0.6f});
    renderer.SetSortingOrder(kDustOrder);
    dust.AddComponent<EffectAnimation>(EffectAnimation::SceneData{
        .seconds = seconds, .startScale = 0.4f, .peakScale = 1.1f, .endScale = 1.3f, .fadeFrom = 0.2f});
    return dust;
  };
}

}  // namespace

engine::ObjectTemplate BallTemplate(const WorldData& world, const GameArt& art, const std::vector<PlayerAvatar>& skins) {
  return [data = world.ball, dustSeconds = world.effects.dustSeconds, field = CameraField(world), sprite = art.ball,
          dust = art.dust, arrow = art.uiMarkerArrow, pictures = Pictures(skins)](
             engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& ball = scene.CreateObject("Ball", parent);
    ball.SetTag("Player");
    ball.SetLayer(SceneLayers::kPlayer);
    ball.GetTransform().SetLocalScale({data.diameter, data.diameter, 1});
    auto& renderer = ball.AddComponent<engine::SpriteRenderer>(sprite);
    renderer.SetSize(engine::Vec2{1, 1});
    renderer.SetSortingOrder(kBallOrder);

    auto& body = ball.AddComponent<engine::Rigidbody2D>();
    body.SetBodyType(engine::RigidbodyType2D::Kinematic);
    body.SetMass(data.mass);
    body.SetDrag(data.drag);
    body.SetAngularDrag(data.angularDrag);
    body.SetGravityScale(data.gravityScale);
    body.SetMaterial(engine::PhysicsMaterial2D{.friction = data.friction, .bounciness = data.bounciness});
    ball.AddComponent<engine::CircleCollider2D>().SetRadius(0.5f);
    // Each player's ball is shown where its player has it on the other device.
    ball.AddComponent<platform::NetworkView>().SetObserved(true);
    scene.CreateObject("GroundCheck", &ball.GetTransform());
    engine::GameObject& marker = scene.CreateObject("RivalMarker", &ball.GetTransform());
    auto& markerRenderer = marker.AddComponent<engine::SpriteRenderer>(arrow);
    markerRenderer.SetSize(engine::Vec2{kRivalMarkerSize, kRivalMarkerSize});
    markerRenderer.SetColor(RivalMarker::kColor);
    ball.AddComponent<RivalMarker>(RivalMarker::SceneData{
        .marker = engine::Ref<engine::GameObject>(&marker),
        .ball = engine::Ref<engine::SpriteRenderer>(&renderer),
        .ownOrder = kBallOrder,
        .rivalOrder = kRivalBallOrder,
        .height = kRivalMarkerHeight});
    ball.AddComponent<BallSkin>(
        BallSkin::SceneData{.skins = pictures, .ball = engine::Ref<engine::SpriteRenderer>(&renderer)});

    PlayerScript::SceneData script;
    script.speed = data.steerSpeed;
    script.disableMoveDuration = data.disableMoveDuration;
    script.whatIsGround = static_cast<int32_t>(engine::LayerBit(SceneLayers::kGround));
    script.dirtFX = DustTemplate(dust, dustSeconds);
    script.cameraField = field;
    ball.AddComponent<PlayerScript>(std::move(script));
    return ball;
  };
}

engine::Ref<PlayerScript> BuildBall(engine::Scene& scene, const WorldData& world, const GameArt& art,
                                    const std::vector<PlayerAvatar>& skins, engine::Vec3 position) {
  engine::GameObject& ball = BallTemplate(world, art, skins)(scene, nullptr);
  ball.GetTransform().SetLocalPosition(position);
  ball.GetComponent<platform::NetworkView>()->SetViewId(SceneViewIds::kSceneBall);
  return ball.GetComponent<PlayerScript>();
}

}  // namespace game
