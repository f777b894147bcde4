/*
 * Plays a ball by reading the scene and injecting key presses. Update branches on the game's
 * status: before play it may click one visible menu button, during play Steer combines Shaft and
 * See into a BotView and gives the planned key to Hold, and at game over the key is released and
 * the result logged once. Hold keeps _held in step with the key that is down, so key changes have
 * to go through it. Wall and spike references are kept between frames.
 */
#include "game/bot/bot_pilot.h"

#include <spdlog/fmt/fmt.h>

#include "engine/app/app_facts.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/bounds_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_system.h"
#include "game/bot/bot_pilot_plan.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game/scenes/main/shaft_builder.h"
#include "game/scenes/ui/main_ui.h"

namespace game {
namespace {

// A goal's solid back, named by the row builder.
constexpr const char* kBackNetName = "BackNet";
// Half a second between clicks, as a quick player would, so each screen has shown.
constexpr int64_t kFramesBetweenClicks = 30;

// Shown on screen: active, and no panel above it faded out.
bool IsVisible(engine::GameObject& object) {
  // The walk starts at the object itself and ends at the root, because a group at any level can
  // hide the button or block its clicks.
  for (engine::Transform* at = &object.GetTransform(); at; at = at->Parent()) {
    const auto* group = at->Object().GetComponent<engine::UiGroup>();
    if (group && (group->Alpha() <= 0 || !group->Interactable())) return false;
  }
  return true;
}

// Adds what stands on a land (the coin, spike, card and goal its builder hangs below it) to `land`.
void SeeFeatures(engine::Transform& node, BotLand& land) {
  for (engine::Transform* child : node.Children()) {
    engine::GameObject& object = child->Object();
    if (!object.ActiveSelf()) continue;
    const auto* collider = object.GetComponent<engine::Collider2D>();
    const std::optional<BotSpan> span =
        collider ? std::optional<BotSpan>{{collider->Bounds().min.x, collider->Bounds().max.x}} : std::nullopt;
    // A coin needs no collider, as its position is enough; a second coin on the same land would
    // overwrite the first.
    if (object.CompareTag("Coin")) land.coin = object.GetTransform().Position().x;
    if (object.CompareTag("Spike") && span) land.spike = span;
    if ((object.CompareTag("YellowCard") || object.CompareTag("RedCard")) && span) {
      land.card = span;
      land.redCard = object.CompareTag("RedCard");
    }
    if (object.CompareTag("Goal") && collider) land.goal = collider->Bounds().Centre().x;
    if (object.Name() == kBackNetName && span) land.net = span;
    SeeFeatures(*child, land);
  }
}

// The collider of the scene object named `name`, found again only once it is gone.
void Remember(engine::Runtime& runtime, engine::Ref<engine::Collider2D>& collider, const char* name) {
  // A failed search leaves the reference empty, so the next call looks again.
  if (collider) return;
  if (engine::GameObject* object = runtime.Find(name)) collider = object->GetComponent<engine::Collider2D>();
}

// What the autopilot sees of the field; none while the ball lacks its body or collider.
std::optional<BotView> See(engine::Runtime& runtime, const PlayerScript& ball, const BotShaft& shaft) {
  const auto* body = ball.Object().GetComponent<engine::Rigidbody2D>();
  const auto* collider = ball.Object().GetComponent<engine::Collider2D>();
  const auto* physics = runtime.Service<engine::PhysicsWorld>();
  if (!body || !collider || !physics) return std::nullopt;
  BotView view;
  view.shaft = shaft;
  view.ballRadius = 0.5f * (collider->Bounds().max.x - collider->Bounds().min.x);
  // Gravity points down as a negative y, so the sign is turned: -10 with a scale of 2 gives a fall
  // of 20, which PlanInAir divides by.
  view.fall = -physics->Gravity().y * body->GravityScale();
  view.ball = ball.GetTransform().Position().XY();
  view.velocity = body->Velocity();
  view.yellowCards = ball.YellowCardCount();
  for (engine::GameObject* object : runtime.FindGameObjectsWithTag("Land")) {
    const auto* collider = object->GetComponent<engine::Collider2D>();
    if (!collider) continue;
    const engine::Bounds2D bounds = collider->Bounds();
    BotLand land;
    land.left = bounds.min.x;
    land.right = bounds.max.x;
    land.top = bounds.max.y;
    SeeFeatures(object->GetTransform(), land);
    view.lands.push_back(land);
  }
  return view;
}

}  // namespace

void BotPilot::Update() {
  GameControllerScript* game = GameControllerScript::Instance();
  if (!game) return;
  switch (game->Status()) {
    case GameStatus::Start:
      if (_menus == Menus::ClickedByBot) ClickThroughMenus();
      break;
    case GameStatus::Play:
      // Set on the first frame of play only, so the survival time counts from there and not from
      // the menus.
      if (!_playStartedAt) _playStartedAt = GetRuntime().Time().Time();
      Steer();
      break;
    case GameStatus::GameOver: {
      Hold(engine::KeyCode::None);
      // This state can be seen again on later frames; the flag keeps the log line and the quit
      // request to one.
      if (_reported) return;
      _reported = true;
      const PlayerScript* ball = game->Player();
      const double survived = GetRuntime().Time().Time() - _playStartedAt.value_or(GetRuntime().Time().Time());
      const engine::Vec3 at = ball ? ball->GetTransform().Position() : engine::Vec3{};
      engine::Log::Info(fmt::format("Bot: survived {:.1f} s, goals {}, coins {}, ended at ({:.1f}, {:.1f})", survived,
                                    ball ? ball->Score() : 0, ball ? ball->Coin() : 0, at.x, at.y));
      if (auto* facts = GetRuntime().Service<engine::AppFacts>()) facts->Quit();
      break;
    }
  }
}

void BotPilot::ClickThroughMenus() {
  engine::Runtime& runtime = GetRuntime();
  if (runtime.Time().FrameCount() < _nextClickFrame) return;
  auto* ui = runtime.Service<engine::UiSystem>();
  if (!ui) return;
  // The last screen's button comes first, so when an earlier screen still counts as visible
  // beneath it, the click goes to the newer one.
  for (const char* button : {MainButtonNames::kCloseTutorial, MainButtonNames::kSinglePlayer, MainButtonNames::kStart}) {
    engine::GameObject* object = runtime.Find(button);
    if (object && IsVisible(*object)) {
      ui->Click(button);
      _nextClickFrame = runtime.Time().FrameCount() + kFramesBetweenClicks;
      return;
    }
  }
}

void BotPilot::Steer() {
  GameControllerScript* game = GameControllerScript::Instance();
  PlayerScript* ball = game ? game->Player() : nullptr;
  if (!ball) return;
  const std::optional<BotShaft> shaft = Shaft();
  if (!shaft) return;
  const std::optional<BotView> view = See(GetRuntime(), *ball, *shaft);
  if (!view) return;
  // With the ball at rest at x 0 and a target of 1, the wanted speed is 2.5 and D is held; at a
  // speed of 3 the same target gives A, which brakes.
  Hold(SteerKey(view->ball.x, view->velocity.x, PlanTargetX(*view)));
}

std::optional<BotShaft> BotPilot::Shaft() {
  engine::Runtime& runtime = GetRuntime();
  Remember(runtime, _leftWall, ShaftNames::kLeftWall);
  Remember(runtime, _rightWall, ShaftNames::kRightWall);
  Remember(runtime, _topSpikes, ShaftNames::kTopSpikes);
  Remember(runtime, _bottomSpikes, ShaftNames::kBottomSpikes);
  if (!_leftWall || !_rightWall || !_topSpikes || !_bottomSpikes) return std::nullopt;
  // The inner side of each part counts: a left wall spanning -5 to -4 puts the shaft's left end at
  // -4.
  return BotShaft{.left = _leftWall->Bounds().max.x,
                  .right = _rightWall->Bounds().min.x,
                  .topSpikes = _topSpikes->Bounds().min.y,
                  .bottomSpikes = _bottomSpikes->Bounds().max.y};
}

void BotPilot::OnDisable() { Hold(engine::KeyCode::None); }

void BotPilot::Hold(engine::KeyCode key) {
  if (key == _held) return;
  auto* input = GetRuntime().Service<engine::Input>();
  // Without the input service _held stays unchanged, so the next call tries the change again.
  if (!input) return;
  // The old key goes up before the new one goes down, so a change from A to D never has both held.
  if (_held != engine::KeyCode::None) input->InjectKeyUp(_held);
  if (key != engine::KeyCode::None) input->InjectKeyDown(key);
  _held = key;
}

}  // namespace game
