#include "game/gameplay/player_script.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/audio_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/game_service_script.h"
#include "game/shared/race_trace.h"
#include "game/shared/scene_data_check.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"

namespace game {
namespace {

constexpr int32_t kMemeEveryGoals = 3;
constexpr engine::Color kGoalScored{0, 1, 0, 1};

bool IsPlaying() {
  const GameControllerScript* controller = GameControllerScript::Instance();
  return controller && controller->Status() == GameStatus::Play;
}

template <class Cue>
void Play(Cue cue) {
  if (AudioScript* audio = AudioScript::Instance()) (audio->*cue)();
}

}  // namespace

std::string_view DebuffTypeName(PlayerScript::debuffType type) {
  switch (type) {
    case PlayerScript::debuffType::None:
      return "None";
    case PlayerScript::debuffType::YellowCard:
      return "YellowCard";
    case PlayerScript::debuffType::RedCard:
      return "RedCard";
  }
  return "Unknown";
}

// Online, where each ball is shown goes to the debug log, so two games of a race can be compared.
void PlayerScript::Update() {
  const auto* net = GetRuntime().Service<platform::MultiplayerService>();
  const platform::NetworkView* view = PV();
  if (!view || !net || net->OfflineMode() || !net->InRoom() || !IsPlaying()) return;
  RaceTrace::Ball(view->ViewId(), view->IsMine(), GetTransform().Position().XY());
}

PlayerScript::PlayerScript(SceneData data) : _data(std::move(data)), _enableMove(_data.enableMove) {}

void PlayerScript::Awake() {
  LogMissingSceneData("PlayerScript", {{"dirtFX", _data.dirtFX}});
  platform::NetworkView* view = PV();
  if (!view) {
    engine::Log::Error(
        fmt::format("PlayerScript '{}': no network view; the ball neither counts nor steers", Object().Name()));
    return;
  }
  view->RegisterRpc<float, engine::Vec2>(Call_Turn,
                                         [this](float speed, engine::Vec2 force) { Call_Turn_RPC(speed, force); });
  view->RegisterRpc<int32_t>(Call_Score, [this](int32_t score) { Call_Score_RPC(score); });
}

platform::NetworkView* PlayerScript::PV() {
  if (!_pv) _pv = Object().GetComponent<platform::NetworkView>();
  return _pv.Get();
}

bool PlayerScript::IsMine() {
  const platform::NetworkView* view = PV();
  return view && view->IsMine();
}

void PlayerScript::SendTurn(float speed, engine::Vec2 force) {
  if (platform::NetworkView* view = PV()) view->Rpc(Call_Turn, platform::RpcTarget::AllViaServer, {speed, force});
}

void PlayerScript::ClaimPV() {
  if (platform::NetworkView* view = PV()) view->RequestOwnership();
}

engine::SpriteRenderer* PlayerScript::SpriteRen() {
  if (!_spriteRen) _spriteRen = Object().GetComponent<engine::SpriteRenderer>();
  return _spriteRen.Get();
}

engine::Rigidbody2D* PlayerScript::RB() {
  if (!_rb) _rb = Object().GetComponent<engine::Rigidbody2D>();
  return _rb.Get();
}

void PlayerScript::TurnLeft() {
  if (!_enableMove) return;
  engine::Log::Info("Press Left");
  SendTurn(_data.speed, {-_data.speed, 0});
}

void PlayerScript::TurnRight() {
  if (!_enableMove) return;
  engine::Log::Info("Press Right");
  SendTurn(-_data.speed, {_data.speed, 0});
}

// A positive torque turns anticlockwise, so the ball rolls the way it is pushed.
void PlayerScript::Call_Turn_RPC(float speed, engine::Vec2 force) {
  engine::Rigidbody2D* body = RB();
  if (!body) return;
  body->AddTorque(speed, engine::ForceMode2D::Force);
  body->AddForce(force, engine::ForceMode2D::Force);
}

void PlayerScript::Initiate() { _isFalling = false; }

void PlayerScript::DoubleCoin() { _coin = 2 * _coin; }

void PlayerScript::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!IsPlaying()) return;
  engine::GameObject& trigger = other.Object();
  const bool mine = IsMine();
  if (trigger.CompareTag("Goal")) {
    if (mine) ScoreGoal(trigger);
  } else if (trigger.CompareTag("RedCard") || trigger.CompareTag("YellowCard")) {
    if (mine) Debuff(trigger.CompareTag("RedCard") ? debuffType::RedCard : debuffType::YellowCard);
    trigger.SetActive(false);
  } else if (trigger.CompareTag("Coin")) {
    if (mine) {
      _coin += 1;
      Play(&AudioScript::PlayCoin);
    }
    trigger.SetActive(false);
  }
}

void PlayerScript::ScoreGoal(engine::GameObject& trigger) {
  _score += 1;
  engine::Log::Info(fmt::format("Goal {}", _score));  // scripts wait for it ("expect Goal 1")
  ShareScore();
  trigger.SetActive(false);
  if (engine::Transform* goal = trigger.GetTransform().Parent()) {
    if (auto* sprite = goal->Object().GetComponent<engine::SpriteRenderer>()) sprite->SetColor(kGoalScored);
  }
  GameControllerScript* controller = GameControllerScript::Instance();
  const bool everyThird = _score % kMemeEveryGoals == 0;
  if (controller) controller->ShowGoalEffect();
  if (controller && everyThird) controller->ShowZindarMeme();
  Play(&AudioScript::PlayGoal);
  if (everyThird) Play(&AudioScript::PlayCheer);
}

void PlayerScript::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!IsMine() || !IsPlaying() || _data.isGodMode) return;
  if (collision.gameObject && collision.gameObject->CompareTag("Spike")) {
    if (GameServiceScript* games = GameServiceScript::Instance()) games->Update_Out_Achievement(1);
    GameControllerScript::Instance()->GameOver();
  }
}

void PlayerScript::Debuff(debuffType type) {
  if (type == debuffType::YellowCard) {
    _yellowCardCount += 1;
    Play(&AudioScript::PlayShortestWhistle);
    if (_yellowCardCount <= 1) return;
  } else if (type != debuffType::RedCard) {
    return;
  }
  _redCardCount += 1;
  DisableMove();
  Play(&AudioScript::PlayShortWhistle);
}

double PlayerScript::FreezeSecondsLeft() const {
  if (_enableMove || !_onDisableMove.Running()) return 0;
  return std::max(0.0, _freezeEndsAt - GetRuntime().Time().Time());
}

// A new red card during a freeze restarts the full wait; only the end of a freeze clears the cards.
void PlayerScript::DisableMove() {
  if (_onDisableMove.IsSet()) StopTask(_onDisableMove);
  _onDisableMove = StartTask("OnDisableMove", OnDisableMove());
}

engine::Task PlayerScript::OnDisableMove() {
  _enableMove = false;
  _freezeEndsAt = GetRuntime().Time().Time() + _data.disableMoveDuration;
  co_await engine::WaitSeconds(_data.disableMoveDuration);
  _enableMove = true;
  _yellowCardCount = 0;
  _redCardCount = 0;
}

}  // namespace game
