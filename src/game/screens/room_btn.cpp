#include "game/screens/room_btn.h"

#include <utility>

#include "engine/ui/ui_text.h"
#include "game/shared/scene_data_check.h"

namespace game {

RoomBtn::RoomBtn(engine::Ref<engine::UiText> text) : _text(std::move(text)) {}

void RoomBtn::Awake() { LogMissingSceneData("RoomBtn", {{"text", _text}}); }

void RoomBtn::SetText(const std::string& text) {
  if (engine::UiText* field = _text.Get()) field->SetText(text);
}

std::string RoomBtn::Text() const {
  const engine::UiText* field = _text.Get();
  return field ? field->Text() : "";
}

}  // namespace game
