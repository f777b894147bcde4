#include "game/scenes/effects/freeze_badge.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"

namespace game {

void FreezeBadge::Hide() {
  if (auto* group = Object().GetComponent<engine::UiGroup>(); group && group->Alpha() != 0) group->SetAlpha(0);
}

void FreezeBadge::Update() {
  const GameControllerScript* controller = GameControllerScript::Instance();
  const PlayerScript* ball = controller ? controller->Player() : nullptr;
  const double left = ball ? ball->FreezeSecondsLeft() : 0;
  const engine::Camera* camera = engine::Camera::Main(GetRuntime());
  const engine::UiSystem* ui = GetRuntime().Service<engine::UiSystem>();
  const auto* collider = ball ? ball->Object().GetComponent<engine::Collider2D>() : nullptr;
  auto* rect = Object().GetComponent<engine::UiRect>();
  if (left <= 0 || !camera || !ui || !collider || !rect) {
    Hide();
    return;
  }
  const engine::Bounds2D bounds = collider->Bounds();
  const engine::CanvasScaler scaler = ui->PointerScaler();
  const auto onCanvas = [&](engine::Vec2 world) {
    const engine::Vec3 screen = camera->WorldToScreenPoint({world.x, world.y, 0});
    return scaler.OutputToCanvas({screen.x, screen.y});
  };
  const engine::Vec2 low = onCanvas(bounds.min), high = onCanvas(bounds.max);
  rect->SetAnchoredPosition((low + high) * 0.5f);
  if (engine::UiRect* ring = _data.ring.Get()) {
    const float diameter = (high.y - low.y) * _data.ringPerBall;
    ring->SetSize({diameter, diameter});
  }
  if (engine::UiText* seconds = _data.seconds.Get()) {
    // Tenths: a freeze lasts only a second or two, and whole seconds would show one number throughout.
    std::string text = fmt::format("{:.1f}", std::ceil(left * 10) / 10);
    if (seconds->Text() != text) seconds->SetText(std::move(text));
  }
  if (auto* group = Object().GetComponent<engine::UiGroup>(); group && group->Alpha() != 1) group->SetAlpha(1);
}

}  // namespace game
