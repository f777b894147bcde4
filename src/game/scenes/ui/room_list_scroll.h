#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class UiButton;
}  // namespace engine

namespace game {

// Scrolls the lobby's room entries, the content node's children, a row at a time: `rowsShown` rows
// from the top, `rowPitch` canvas units apart, starting at the first row scrolled to; entries above
// or below the window are inactive, so any number of rooms fits the card. Children marked for
// destruction (a cleared list) are left out. A rebuilt list keeps the scroll position as far as it
// still reaches, so a room list update does not throw the player back to the top.
//
// The arrows show only while the entries overflow the window, and are interactable only when there
// is a row to scroll to in their direction; the empty note shows while there is no entry at all.
// Each entry's button is named after the entry's place in the list (kEntryPrefix + index), so
// scripted runs click rooms by place. Main thread only.
class RoomListScroll : public engine::Component {
 public:
  static constexpr const char* kEntryPrefix = "RoomBtn";

  struct SceneData {
    float rowPitch = 0;
    int32_t rowsShown = 1;
    engine::Ref<engine::UiButton> up;
    engine::Ref<engine::UiButton> down;
    engine::Ref<engine::GameObject> emptyNote;
  };

  explicit RoomListScroll(SceneData data);

  // One row towards the top or the bottom, laid out at once; nothing past either end.
  void ScrollUp();
  void ScrollDown();
  // The index of the entry in the window's first row.
  int32_t FirstRow() const { return _first; }

  void Update() override;

 private:
  std::vector<engine::GameObject*> Entries() const;
  void Layout();

  SceneData _data;  // rowsShown at least 1
  int32_t _first = 0;
  std::vector<engine::GameObject*> _laidOut;  // the entries of the last layout, to tell a rebuilt list
  bool _everLaidOut = false;
};

}  // namespace game
