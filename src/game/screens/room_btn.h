#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class UiText;
}

namespace game {

// One entry of the lobby's room list: shows the room's caption. The entry's button, on the same
// object, is wired by the screen controller that made it. Main thread only.
class RoomBtn : public engine::Component {
 public:
  explicit RoomBtn(engine::Ref<engine::UiText> text);

  // A missing caption field is named once when the entry wakes.
  void Awake() override;
  // Shows `text`; without a caption field, nothing.
  void SetText(const std::string& text);
  // The caption shown, or "" without a caption field.
  std::string Text() const;

 private:
  engine::Ref<engine::UiText> _text;
};

}  // namespace game
