#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/gameplay/audio_script.h"
#include "game/gameplay/game_service_script.h"
#include "game/gameplay/player_script.h"

// The owned ball's fixed step: camera, hand ball, keys, ground.
namespace game {
namespace {

constexpr float kCameraFollowRate = 10;  // per second
constexpr double kDirtSeconds = 1;
constexpr const char* kGroundCheckName = "GroundCheck";

}  // namespace

void PlayerScript::FixedUpdate() {
  if (!IsMine()) return;
  FollowCamera();
  CheckHandBall();
  SteerByKeys();
  CheckGround();
}

void PlayerScript::FollowCamera() {
  engine::Camera* camera = engine::Camera::Main(GetRuntime());
  if (!camera) return;
  engine::Transform& cameraTransform = camera->GetTransform();
  const engine::Vec3 from = cameraTransform.Position();
  // The followed position is held inside the field, so the view never shows beyond its walls and ends.
  const engine::Vec3 corner = camera->ScreenToWorldPoint({0, 0, 0});
  const engine::Vec2 to = _data.cameraField.ViewCentreFor(GetTransform().Position().XY(), {from.x - corner.x, from.y - corner.y});
  const float t = std::clamp(kCameraFollowRate * GetRuntime().Time().DeltaTime(), 0.0f, 1.0f);
  cameraTransform.SetPosition({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z});
}

// A ray, not a point test: the touch's screen vector points it up and to the right, so a finger
// beside the ball counts too when the ball is the first collider along it.
void PlayerScript::CheckHandBall() {
  const auto* input = GetRuntime().Service<engine::Input>();
  // Most steps have no finger going down: the camera and the world are not even looked up then.
  if (!input || std::none_of(input->Touches().begin(), input->Touches().end(),
                             [](const engine::Touch& touch) { return touch.phase == engine::TouchPhase::Began; })) {
    return;
  }
  engine::Camera* camera = engine::Camera::Main(GetRuntime());
  auto* world = engine::PhysicsWorld::Of(GetRuntime());
  if (!camera || !world) return;
  const int64_t frame = GetRuntime().Time().FrameCount();
  if (frame == _handBallTestedFrame) return;
  _handBallTestedFrame = frame;
  for (const engine::Touch& touch : input->Touches()) {
    if (touch.phase != engine::TouchPhase::Began) continue;
    const engine::Vec3 origin = camera->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
    const auto hit = world->Raycast(origin.XY(), touch.position);
    if (hit && hit->collider && hit->collider->Object().CompareTag("Player")) {
      Debuff(debuffType::YellowCard);
      if (GameServiceScript* games = GameServiceScript::Instance()) games->Update_HandBall_Achievement(1);
    }
  }
}

void PlayerScript::SteerByKeys() {
  const auto* input = GetRuntime().Service<engine::Input>();
  if (!input) return;
  if (input->GetKey(engine::KeyCode::A)) TurnLeft();
  if (input->GetKey(engine::KeyCode::D)) TurnRight();
}

void PlayerScript::CheckGround() {
  engine::Transform* groundCheck = m_GroundCheck();
  auto* world = engine::PhysicsWorld::Of(GetRuntime());
  if (!groundCheck || !world) return;
  const engine::Vec3 ball = GetTransform().Position();
  groundCheck->SetPosition({ball.x, ball.y - 0.5f * GetTransform().LocalScale().y, ball.z});
  _grounded = false;
  _isGroundedOnLand = false;
  world->OverlapCircleInto(groundCheck->Position().XY(), k_GroundedRadius, _groundHits, _data.whatIsGround);
  for (const engine::Collider2D* hit : _groundHits) {
    if (&hit->Object() == &Object()) continue;
    _grounded = true;
    if (hit->Object().CompareTag("Land")) _isGroundedOnLand = true;
  }
  if (_grounded && _isFalling) {
    _isFalling = false;
    if (AudioScript* audio = AudioScript::Instance()) audio->PlayBounceBall();
    if (_isGroundedOnLand) SpawnDirtFX();
  }
  if (!_grounded && !_isFalling) {
    _isFalling = true;
    if (AudioScript* audio = AudioScript::Instance()) audio->PlayGoDown();
  }
}

void PlayerScript::SpawnDirtFX() {
  engine::Transform* groundCheck = m_GroundCheck();
  if (!_data.dirtFX || !groundCheck) return;
  GetRuntime().Destroy(GetRuntime().Instantiate(_data.dirtFX, groundCheck->Position()), kDirtSeconds);
}

engine::Transform* PlayerScript::m_GroundCheck() {
  if (!_m_GroundCheck) {
    if (engine::Transform* child = GetTransform().Find(kGroundCheckName)) _m_GroundCheck = &child->Object();
  }
  return _m_GroundCheck ? &_m_GroundCheck->GetTransform() : nullptr;
}

}  // namespace game
