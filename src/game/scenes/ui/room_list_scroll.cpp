/*
 * Lays out a window of rows over the content node's children. The arrows move _first without
 * checking it and then call Layout, which clamps it, so the bounds of the scroll position are kept
 * in one place. Update lays out again when the child list differs from the last one laid out.
 */
#include "game/scenes/ui/room_list_scroll.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"

namespace game {

RoomListScroll::RoomListScroll(SceneData data) : _data(std::move(data)) {
  _data.rowsShown = std::max<int32_t>(1, _data.rowsShown);
}

void RoomListScroll::ScrollUp() {
  --_first;
  Layout();
}

void RoomListScroll::ScrollDown() {
  ++_first;
  Layout();
}

// Entries change only when the screen controller rebuilds them, and the arrows lay out themselves.
void RoomListScroll::Update() {
  // Compares the entries' pointers and their order, so a text changed inside an existing entry
  // causes no new layout.
  if (!_everLaidOut || Entries() != _laidOut) Layout();
}

std::vector<engine::GameObject*> RoomListScroll::Entries() const {
  std::vector<engine::GameObject*> entries;
  for (engine::Transform* child : GetTransform().Children()) {
    if (!child->Object().IsDestroyMarked()) entries.push_back(&child->Object());
  }
  return entries;
}

void RoomListScroll::Layout() {
  _laidOut = Entries();
  _everLaidOut = true;
  const auto count = static_cast<int32_t>(_laidOut.size());
  // With 7 entries and 5 rows the last valid first row is 2; with 3 entries max gives 0 instead of
  // -2, which keeps clamp's bounds in order.
  const int32_t lastFirst = std::max(0, count - _data.rowsShown);
  _first = std::clamp(_first, 0, lastFirst);
  for (int32_t i = 0; i < count; ++i) {
    engine::GameObject& entry = *_laidOut[static_cast<size_t>(i)];
    if (auto* button = entry.GetComponentInChildren<engine::UiButton>(true)) {
      button->Object().SetName(fmt::format("{}{}", kEntryPrefix, i));
    }
    entry.SetActive(i >= _first && i < _first + _data.rowsShown);
    if (auto* rect = entry.GetComponent<engine::UiRect>()) {
      rect->SetAnchor({0.5f, 1});
      rect->SetPivot({0.5f, 1});
      // With _first = 2, entry 2 lands at the top and entry 3 one rowPitch below it.
      rect->SetAnchoredPosition({0, -static_cast<float>(i - _first) * _data.rowPitch});
    }
  }
  const bool scrolls = count > _data.rowsShown;
  if (engine::UiButton* up = _data.up.Get()) {
    up->Object().SetActive(scrolls);
    up->SetInteractable(_first > 0);
  }
  if (engine::UiButton* down = _data.down.Get()) {
    down->Object().SetActive(scrolls);
    down->SetInteractable(_first < lastFirst);
  }
  if (engine::GameObject* note = _data.emptyNote.Get()) note->SetActive(count == 0);
}

}  // namespace game
