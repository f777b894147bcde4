#include "game/scenes/ui/daily_content_stack.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "game/scenes/ui/daily_ui.h"

namespace game {

void DailyContentStack::Update() {
  int32_t row = 0;
  for (engine::Transform* child : GetTransform().Children()) {
    engine::GameObject& entry = child->Object();
    if (!entry.ActiveSelf()) continue;
    if (auto* rect = entry.GetComponent<engine::UiRect>()) {
      rect->SetAnchor({0.5f, 1});
      rect->SetPivot({0.5f, 1});
      rect->SetAnchoredPosition({0, -static_cast<float>(row) * _rowPitch});
    }
    if (auto* button = entry.GetComponentInChildren<engine::UiButton>()) {
      button->Object().SetName(fmt::format("{}{}", DailyButtonNames::kClaimPrefix, row));
    }
    ++row;
  }
}

}  // namespace game
