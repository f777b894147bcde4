#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/task.h"
#include "engine/core/vectors.h"
#include "engine/physics/layers.h"
#include "game/gameplay/field_bounds.h"
#include "game/shared/remote_call_names.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace platform {
class NetworkView;
}

namespace game {

// One ball. The ball object carries a Rigidbody2D, a collider, the tag "Player", a SpriteRenderer, a
// platform::NetworkView (whether this peer owns the ball; the ball registers Call_Turn_RPC on it in
// Awake) and a child named "GroundCheck". Everything that counts (goals, coins, cards, the end of the
// game, the camera, touches and keys) happens only for the ball this peer owns; the steering remote
// call and the hiding of taken coins and cards act on every copy.
//
// Each fixed step, on the owned ball: the main camera follows, a touch that begins on a ray hitting
// the ball is a hand ball (a yellow card; tested in the frame's first step only, since a frame that
// catches up runs several steps over the same touches), keys A and D steer, and the ground check drives the
// landing and falling cues. A second yellow card becomes a red card, which freezes steering for
// disableMoveDuration seconds of game time; a red card during a freeze restarts it. A ball without
// its dust template is named once when it wakes and lands without dust.
//
// Online, the owner tells the other peers each new score of its ball (Call_Score_RPC), so the copy's
// Score() is what its owner counts; the relay takes the call only from the ball's owner, and a copy
// refuses a negative score. Main thread only.
class PlayerScript : public engine::Component {
 public:
  enum class debuffType : int32_t { None = 0, YellowCard = 1, RedCard = 2 };

  static constexpr const char* Call_Turn = rpc::kTurn;
  static constexpr const char* Call_Score = rpc::kScore;
  static constexpr float k_GroundedRadius = 0.2f;

  struct SceneData {
    float speed = 1;  // torque and force of one steering call
    bool enableMove = true;
    bool isGodMode = false;                     // spikes do not end the game
    float disableMoveDuration = 1;              // red-card freeze, seconds of game time
    int32_t whatIsGround = engine::kAllLayers;  // layer mask of the ground test
    engine::ObjectTemplate dirtFX;              // dust shown for 1 s of game time on landing on a "Land"
    FieldBounds cameraField;                    // the camera follows the ball only as far as its view stays inside
  };

  explicit PlayerScript(SceneData data);

  int32_t Score() const { return _score; }
  int32_t Coin() const { return _coin; }
  int32_t RedCardCount() const { return _redCardCount; }
  int32_t YellowCardCount() const { return _yellowCardCount; }
  // Seconds of game time until a red-card freeze ends; 0 when steering is not frozen by one.
  double FreezeSecondsLeft() const;
  // The ball's picture, or null.
  engine::SpriteRenderer* SpriteRen();

  // One steering call each; nothing while steering is frozen. Sent to every peer through the server.
  void TurnLeft();
  void TurnRight();
  // Clears the falling flag, so the falling cue plays as soon as the ball leaves the ground.
  void Initiate();
  void DoubleCoin();
  // Asks the multiplayer service for ownership of the ball's network view.
  void ClaimPV();

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  // Online, tells the other peers this ball's score (only the owner's ball does).
  void ShareScore();

 private:
  bool IsMine();
  void SendTurn(float speed, engine::Vec2 force);
  void Call_Turn_RPC(float speed, engine::Vec2 force);
  void Call_Score_RPC(int32_t score);
  void Debuff(debuffType type);
  void DisableMove();
  engine::Task OnDisableMove();
  void FollowCamera();
  void CheckHandBall();
  void SteerByKeys();
  void CheckGround();
  void ScoreGoal(engine::GameObject& trigger);
  void SpawnDirtFX();
  engine::Rigidbody2D* RB();
  engine::Transform* m_GroundCheck();
  platform::NetworkView* PV();

  const SceneData _data;
  bool _enableMove;
  int32_t _score = 0;
  int32_t _coin = 0;
  engine::Ref<engine::Rigidbody2D> _rb;
  engine::Ref<engine::SpriteRenderer> _spriteRen;
  int32_t _redCardCount = 0;
  int32_t _yellowCardCount = 0;
  engine::TaskHandle _onDisableMove;
  double _freezeEndsAt = 0;  // game time
  bool _grounded = false;
  bool _isGroundedOnLand = false;
  bool _isFalling = true;
  engine::Ref<engine::GameObject> _m_GroundCheck;
  engine::Ref<platform::NetworkView> _pv;
  std::vector<engine::Collider2D*> _groundHits;  // reused every step
  int64_t _handBallTestedFrame = -1;             // the frame whose new touches were tested
};

// "None", "YellowCard", "RedCard".
std::string_view DebuffTypeName(PlayerScript::debuffType type);

}  // namespace game
