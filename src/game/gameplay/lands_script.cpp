#include "game/gameplay/lands_script.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/game_controller_script.h"
#include "game/shared/race_trace.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"

namespace game {
namespace {

constexpr int32_t kDrawEnd = 100;  // draws run 0..99
constexpr int32_t kHiddenUpTo = 50;
constexpr int32_t kGoalFrom = 96;
constexpr size_t kGoalChild = 0;
constexpr size_t kFeatureCount = 3;
constexpr float kGoalFacingBall = 0;
constexpr float kGoalMirrored = 180;
constexpr engine::Color kGoalShown{1, 1, 1, 1};

struct FeatureBand {
  int32_t lastDraw;  // the band runs from the previous band's last draw + 1
  size_t child;
  float unlocksAt;  // TotalProgress
};
constexpr FeatureBand kFeatureBands[] = {{5, 2, 3}, {8, 1, 5}, {10, 3, 7}};

engine::GameObject* ChildObject(engine::GameObject& parent, size_t index) {
  engine::Transform* child = parent.GetTransform().GetChild(index);
  return child ? &child->Object() : nullptr;
}

engine::GameObject* Container(engine::GameObject& land) { return ChildObject(land, 0); }

// How far a layout slides between its walls, 0 to 1: the feature draws of all its lands summed round
// the draw range. Each land's own draw decides its feature; the sum is as likely to be any value
// whatever one land carries, so no feature pins the layout to one end of its slide. A peer's draw
// outside the range is taken round it too.
float Slide(const std::vector<int32_t>& thirdRandom) {
  int32_t sum = 0;
  for (const int32_t draw : thirdRandom) sum = (sum + (draw % kDrawEnd + kDrawEnd) % kDrawEnd) % kDrawEnd;
  return static_cast<float>(sum) / (kDrawEnd - 1);
}

float TotalProgress() {
  const GameControllerScript* controller = GameControllerScript::Instance();
  return controller ? controller->TotalProgress() : 0;
}

}  // namespace

LandsScript::LandsScript(SceneData data)
    : _data(std::move(data)), _speed(_data.speed), _isFirstPlane(_data.isFirstPlane) {}

// The layout touches these nodes without asking again, so a row built wrongly is named once here.
void LandsScript::Awake() {
  if (platform::NetworkView* view = PV()) {
    view->RegisterRpc<std::vector<int32_t>, std::vector<int32_t>, std::vector<int32_t>, std::vector<float>>(
        Call_GenerateLandLocate,
        [this](const std::vector<int32_t>& firstRandom, const std::vector<int32_t>& secondRandom,
               const std::vector<int32_t>& thirdRandom, const std::vector<float>& randomPos) {
          Call_GenerateLandLocate_RPC(firstRandom, secondRandom, thirdRandom, randomPos);
        });
  } else {
    engine::Log::Error(fmt::format("LandsScript '{}': no network view; layouts are built here only", Object().Name()));
  }
  if (BandCoversRange()) {
    engine::Log::Error(
        fmt::format("LandsScript '{}': the spacing band ({}, {}) covers all of 0..{}; spacing is not redrawn",
                    Object().Name(), _data.minIncludeRange, _data.maxIncludeRange, _data.landPositionRange));
  }
  for (size_t i = 0; i < _data.lands.size(); ++i) {
    engine::GameObject* land = _data.lands[i].Get();
    engine::GameObject* container = land ? Container(*land) : nullptr;
    engine::GameObject* goal = container ? ChildObject(*container, kGoalChild) : nullptr;
    if (!goal || container->GetTransform().ChildCount() < 1 + kFeatureCount || !ChildObject(*goal, 0) ||
        !goal->GetComponent<engine::SpriteRenderer>()) {
      engine::Log::Error(
          fmt::format("LandsScript '{}': land {} lacks its container, goal, goal trigger, goal sprite "
                      "or features; the layout skips what is missing",
                      Object().Name(), i));
    }
  }
}

void LandsScript::Start() { _rb = Object().GetComponent<engine::Rigidbody2D>(); }

void LandsScript::FixedUpdate() {
  if (_rb) _rb->SetVelocity({0, _speed});
  engine::Transform& transform = GetTransform();
  const engine::Vec3 local = transform.LocalPosition();
  if (local.y >= _data.topPos && RecyclesHere()) {
    transform.SetLocalPosition({local.x, _data.spawnPos, local.z});
    GenerateLandLocate();
  }
}

bool LandsScript::IsMasterClient() const {
  const auto* net = GetRuntime().Service<platform::MultiplayerService>();
  return net && net->IsMasterClient();
}

bool LandsScript::RecyclesHere() const {
  const auto* net = GetRuntime().Service<platform::MultiplayerService>();
  return net && (net->IsMasterClient() || net->IsMasterAway());
}

bool LandsScript::IsOfflineMode() const {
  const auto* net = GetRuntime().Service<platform::MultiplayerService>();
  return net && net->OfflineMode();
}

void LandsScript::GenerateLandLocate() {
  if (!IsMasterClient()) return;
  Draws draws = DrawLayout();
  platform::NetworkView* view = PV();
  if (IsOfflineMode() || !view) {
    Call_GenerateLandLocate_RPC(draws.firstRandom, draws.secondRandom, draws.thirdRandom, draws.randomPos);
    return;
  }
  view->Rpc(Call_GenerateLandLocate, platform::RpcTarget::AllViaServer,
            {std::move(draws.firstRandom), std::move(draws.secondRandom), std::move(draws.thirdRandom),
             std::move(draws.randomPos)});
}

// The draw loop needs some |r| in [0, |range|] outside the open band.
bool LandsScript::BandCoversRange() const {
  return _data.minIncludeRange < 0 && _data.maxIncludeRange > std::fabs(_data.landPositionRange);
}

float LandsScript::DrawSpacing() {
  engine::Random& rng = GetRuntime().Rng();
  float r = rng.Range(0.0f, _data.landPositionRange);
  if (BandCoversRange()) return r;
  while (_data.minIncludeRange < std::fabs(r) && std::fabs(r) < _data.maxIncludeRange) {
    r = rng.Range(0.0f, _data.landPositionRange);
  }
  return r;
}

LandsScript::Draws LandsScript::DrawLayout() {
  engine::Random& rng = GetRuntime().Rng();
  Draws draws;
  for (size_t i = 0; i < _data.lands.size(); ++i) {
    draws.firstRandom.push_back(rng.Range(0, kDrawEnd));
    draws.secondRandom.push_back(rng.Range(0, kDrawEnd));
    draws.thirdRandom.push_back(rng.Range(0, kDrawEnd));
    draws.randomPos.push_back(DrawSpacing());
  }
  return draws;
}

void LandsScript::Call_GenerateLandLocate_RPC(const std::vector<int32_t>& firstRandom,
                                              const std::vector<int32_t>& secondRandom,
                                              const std::vector<int32_t>& thirdRandom,
                                              const std::vector<float>& randomPos) {
  const size_t n = _data.lands.size();
  if (firstRandom.size() != n || secondRandom.size() != n || thirdRandom.size() != n || randomPos.size() != n) {
    engine::Log::Error(fmt::format("LandsScript '{}': {} layout with {}, {}, {} and {} entries for {} lands; dropped",
                                   Object().Name(), Call_GenerateLandLocate, firstRandom.size(), secondRandom.size(),
                                   thirdRandom.size(), randomPos.size(), n));
    return;
  }
  if (!IsOfflineMode()) RaceTrace::RowLayout(Object().Name(), firstRandom, secondRandom, thirdRandom, randomPos);
  std::vector<float> x(n);
  std::vector<bool> shown(n);
  float sum = 0;
  for (size_t i = 0; i < n; ++i) {
    // Every slot advances, so a hidden land leaves a gap and the lands after it keep their places.
    sum = (sum + _data.constantRange) + randomPos[i];
    x[i] = sum;
    shown[i] = firstRandom[i] > kHiddenUpTo;
  }
  // The draws decide the wide wall gap's side and the slide, so every peer places the layout alike.
  const float offset =
      _isFirstPlane || n == 0 ? 0 : _data.wallFit.Offset(x, shown, firstRandom[0] % 2 == 1, Slide(thirdRandom));
  for (size_t i = 0; i < n; ++i) {
    engine::GameObject* land = _data.lands[i].Get();
    if (!land) continue;
    if (_isFirstPlane) {
      land->SetActive(IsOfflineMode() ? i == 0 : (i == 1 || i == 2));
    } else if (!shown[i]) {
      land->SetActive(false);
    } else {
      ShowLand(*land, x[i] + offset, secondRandom[i], thirdRandom[i]);
    }
  }
  _isFirstPlane = false;
}

void LandsScript::ShowLand(engine::GameObject& land, float x, int32_t secondRandom, int32_t thirdRandom) {
  land.SetActive(true);
  engine::Transform& transform = land.GetTransform();
  const engine::Vec3 local = transform.LocalPosition();
  transform.SetLocalPosition({x, local.y, local.z});
  engine::GameObject* container = Container(land);
  if (!container) return;
  for (size_t child = 0; child <= kFeatureCount; ++child) {
    if (engine::GameObject* decoration = ChildObject(*container, child)) decoration->SetActive(false);
  }
  engine::GameObject* goal = ChildObject(*container, kGoalChild);
  if (secondRandom >= kGoalFrom) {
    if (goal) ShowGoal(*goal);
  } else {
    ShowFeature(*container, thirdRandom);
  }
  // Where the goal stays hidden its trigger stays hidden with it.
  if (engine::GameObject* trigger = goal ? ChildObject(*goal, 0) : nullptr) trigger->SetActive(true);
}

void LandsScript::ShowFeature(engine::GameObject& container, int32_t thirdRandom) {
  const float progress = TotalProgress();
  for (const FeatureBand& band : kFeatureBands) {
    if (thirdRandom > band.lastDraw) continue;
    engine::GameObject* feature = ChildObject(container, band.child);
    if (feature && progress >= band.unlocksAt) feature->SetActive(true);
    return;
  }
}

void LandsScript::ShowGoal(engine::GameObject& goal) {
  goal.SetActive(true);
  if (auto* sprite = goal.GetComponent<engine::SpriteRenderer>()) sprite->SetColor(kGoalShown);
  engine::GameObject* ball = PlayerTrans();
  if (!ball) return;
  const float d = goal.GetTransform().Position().x - ball->GetTransform().Position().x;
  engine::Transform& transform = goal.GetTransform();
  const engine::Vec3 euler = transform.LocalEulerAngles();
  transform.SetLocalEulerAngles({euler.x, d >= 0 ? kGoalFacingBall : kGoalMirrored, euler.z});
}

platform::NetworkView* LandsScript::PV() {
  if (!_pv) _pv = Object().GetComponent<platform::NetworkView>();
  return _pv.Get();
}

engine::GameObject* LandsScript::PlayerTrans() {
  if (!_playerTrans) _playerTrans = GetRuntime().FindWithTag("Player");
  return _playerTrans.Get();
}

}  // namespace game
