#include "game/gameplay/game_controller_script.h"

#include <cmath>
#include <string>

#include "engine/app/app_facts.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/animator.h"
#include "game/gameplay/audio_script.h"
#include "game/gameplay/coin_script.h"
#include "game/gameplay/game_service_ids.h"
#include "game/gameplay/game_service_script.h"
#include "game/store/game_store.h"
#include "game/gameplay/lands_script.h"
#include "game/gameplay/player_script.h"
#include "game/store/scrambled_prefs.h"
#include "game/services/loading_controller.h"
#include "game/services/service_object_script.h"
#include "game/shared/scene_data_check.h"

namespace game {
namespace {

constexpr float kRowSpacing = 2;
constexpr float kRampStep = 0.001f;
constexpr double kRampWaitSeconds = 0.01;
constexpr float kFlagWaitMin = 0.1f;
constexpr float kFlagWaitMax = 0.25f;
constexpr double kGoalEffectSeconds = 1;

engine::Ref<GameControllerScript>& TheInstance() {
  static engine::Ref<GameControllerScript> instance;
  return instance;
}

// The ramp's saw-tooth: within each whole unit it climbs by sin(1) above half the whole part.
float RampSpeed(float progress) { return progress * 0.5f + std::sin(std::fmod(progress, 1.0f)); }

engine::Rigidbody2D* BodyOf(PlayerScript* player) {
  return player ? player->Object().GetComponent<engine::Rigidbody2D>() : nullptr;
}

}  // namespace

GameControllerScript::GameControllerScript(SceneData data)
    : _data(std::move(data)), _player(_data.player), progress(_data.progress) {}

GameControllerScript* GameControllerScript::Instance() { return TheInstance().Get(); }

void GameControllerScript::SetPlayer(PlayerScript* player) { _player = player; }

void GameControllerScript::Awake() {
  if (GameControllerScript* existing = Instance(); existing && existing != this) {
    _isDuplicate = true;
    SetEnabled(false);
    GetRuntime().Destroy(*this);
    return;
  }
  TheInstance() = this;
  LogMissingSceneData("GameControllerScript", {{"ui", _data.ui},
                                               {"player", _data.player},
                                               {"playerAvatar", _data.playerAvatar},
                                               {"coin", _data.coin},
                                               {"flagBg", _data.flagBg},
                                               {"lands", _data.lands},
                                               {"goalEffect", _data.goalEffect},
                                               {"goalEffectParent", _data.goalEffectParent},
                                               {"zindarAnim", _data.zindarAnim}});
}

void GameControllerScript::Start() {
  if (_isDuplicate) return;
  if (auto* facts = GetRuntime().Service<engine::AppFacts>()) facts->SetNeverSleep(true);
  if (_status == GameStatus::Start) {
    // Moved by nothing but code, the ball hangs still until play.
    if (auto* body = BodyOf(Player())) body->SetKinematic(true);
    PlaceLands();
    SetLandsSpeed(0);
  }
  if (auto* store = GameStore(GetRuntime(), "GameControllerScript")) {
    _highScore = ScrambledReadInt(*store, kHighScoreKey);
  }
  StartTask("OnSetFlagBg", OnSetFlagBg());
}

void GameControllerScript::PlaceLands() {
  for (size_t i = 0; i < _data.lands.size(); ++i) {
    LandsScript* row = _data.lands[i].Get();
    if (!row) continue;
    engine::Transform& transform = row->GetTransform();
    const engine::Vec3 position = transform.Position();
    transform.SetPosition({position.x, _data.startYPos - kRowSpacing * static_cast<float>(i), position.z});
    row->GenerateLandLocate();
  }
}

void GameControllerScript::SetLandsSpeed(float speed) {
  for (const auto& row : _data.lands) {
    if (row) row->SetSpeed(speed);
  }
}

engine::Task GameControllerScript::OnSetFlagBg() {
  for (const auto& flag : _data.flagBg) {
    co_await engine::WaitSeconds(GetRuntime().Rng().Range(kFlagWaitMin, kFlagWaitMax));
    if (flag) flag->SetTrigger(engine::Animator::kShowTrigger);
  }
}

void GameControllerScript::InitiateGame() { PlaceLands(); }

void GameControllerScript::PlayGame() {
  if (auto* body = BodyOf(Player())) body->SetKinematic(false);
  _status = GameStatus::Play;
  SetLandsSpeed(1);
  onIncreaseSpeed = StartTask("OnIncreaseSpeed", OnIncreaseSpeed());
  if (PlayerScript* player = Player()) player->Initiate();
  StartCountPlayTimes();
}

engine::Task GameControllerScript::OnIncreaseSpeed() {
  for (bool first = true;; first = false) {
    if (!first && progress > _data.maxProgress) progress = _data.maxProgress;
    SetLandsSpeed(RampSpeed(progress));
    progress += kRampStep;
    totalProgress += kRampStep;
    co_await engine::WaitSeconds(kRampWaitSeconds);
  }
}

void GameControllerScript::StartCountPlayTimes() {
  if (_onCountPlayTimes.IsSet()) return;
  PlayTimesCountStarted.Invoke();
  _onCountPlayTimes = StartTask("OnCountPlayTimes", OnCountPlayTimes());
}

engine::Task GameControllerScript::OnCountPlayTimes() {
  for (;;) {
    co_await engine::WaitRealtime(1);
    ++_playTimesInSecond;
  }
}

// The handle stays set, so the counter runs at most once in a controller's life.
void GameControllerScript::StopCountPlayTimes() {
  if (!_onCountPlayTimes.IsSet()) return;
  PlayTimesCounted.Invoke(_playTimesInSecond);
  StopTask(_onCountPlayTimes);
}

void GameControllerScript::GameOver() {
  _status = GameStatus::GameOver;
  engine::Log::Debug("Game over");  // scripts wait for it to press restart
  StopTask(onIncreaseSpeed);
  AudioScript* audio = AudioScript::Instance();
  if (audio) audio->PlayLongWhistle();
  PlayerScript* player = Player();
  const int32_t score = player ? player->Score() : 0;
  if (score > _highScore) {
    _highScore = score;
    if (auto* store = GameStore(GetRuntime(), "GameControllerScript")) {
      ScrambledWrite(*store, kHighScoreKey, std::to_string(_highScore));
    }
    _isBeatHighScore = true;
    if (audio) audio->PlayCheer();
    if (GameServiceScript* games = GameServiceScript::Instance()) games->UpdateLeaderboards(score);
  }
  ReportGoals(score);
  if (CoinScript* wallet = Coin(); wallet && player) {
    wallet->SetValue(wallet->Value() + static_cast<float>(player->Coin()));
  }
  GameEnded.Invoke(score);
  StopCountPlayTimes();
}

// The service refuses zero steps, so a goalless game reports nothing.
void GameControllerScript::ReportGoals(int32_t goals) {
  GameServiceScript* games = GameServiceScript::Instance();
  if (!games || goals <= 0) return;
  games->Update_Goal_Achievement(goals);
  games->Unlock_OnProgressGoal_Achievement(GameServiceIds::Current().achievement_goal_hattrick, goals);
}

void GameControllerScript::Restart() {
  if (AdsScript* ads = ServiceObjectScript::Ads()) ads->AddRestartCount();
  LoadingController::OpenScene(GetRuntime().Scenes(), kMainScene);
}

void GameControllerScript::GetDoubleCoin() {
  DoubleCoinPaid.Invoke();
  CoinScript* wallet = Coin();
  PlayerScript* player = Player();
  if (!wallet || !player) return;
  wallet->SetValue(wallet->Value() - static_cast<float>(player->Coin()));
  player->DoubleCoin();
  wallet->SetValue(wallet->Value() + static_cast<float>(player->Coin()));
}

void GameControllerScript::ShowGoalEffect() {
  engine::GameObject* parent = _data.goalEffectParent.Get();
  if (!_data.goalEffect || !parent) return;
  engine::GameObject& effect = GetRuntime().Instantiate(_data.goalEffect, {}, {}, &parent->GetTransform());
  engine::Transform& transform = effect.GetTransform();
  transform.SetLocalPosition({0, 0, 0});
  transform.SetLocalEulerAngles({0, 0, 0});
  transform.SetLocalScale({1, 1, 1});
  GetRuntime().Destroy(effect, kGoalEffectSeconds);
}

void GameControllerScript::ShowZindarMeme() {
  if (_data.zindarAnim) _data.zindarAnim->SetTrigger(engine::Animator::kShowTrigger);
}

}  // namespace game
