#include "game/scenes/ui/daily_content_stack.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/ui/daily_ui.h"

namespace game {

DailyContentStack::DailyContentStack(SceneData data) : _data(std::move(data)) {
  _data.rowsPerPage = std::max<int32_t>(1, _data.rowsPerPage);
}

void DailyContentStack::ShowPreviousPage() {
  _page = std::max(0, _page - 1);
  Layout();
}

void DailyContentStack::ShowNextPage() {
  _page = std::min(PageCount() - 1, _page + 1);
  Layout();
}

int32_t DailyContentStack::PageCount() const { return PageCount(Entries().size()); }

int32_t DailyContentStack::PageCount(size_t entries) const {
  return std::max<int32_t>(1, (static_cast<int32_t>(entries) + _data.rowsPerPage - 1) / _data.rowsPerPage);
}

// The entries change only when the panel rebuilds them, and the page arrows lay out themselves: a
// frame lays out only when the list is not the one laid out last.
void DailyContentStack::Update() {
  const std::vector<engine::GameObject*> entries = Entries();
  const engine::GameObject* first = entries.empty() ? nullptr : entries.front();
  if (first != _firstEntry.Get() || entries.size() != _laidOutEntries) Layout();
}

std::vector<engine::GameObject*> DailyContentStack::Entries() const {
  std::vector<engine::GameObject*> entries;
  for (engine::Transform* child : GetTransform().Children()) {
    if (!child->Object().IsDestroyMarked()) entries.push_back(&child->Object());
  }
  return entries;
}

void DailyContentStack::Layout() {
  const std::vector<engine::GameObject*> entries = Entries();
  engine::GameObject* first = entries.empty() ? nullptr : entries.front();
  if (first != _firstEntry.Get()) {
    _firstEntry = first;
    _page = 0;
  }
  _laidOutEntries = entries.size();
  const int32_t pageCount = PageCount(entries.size());
  _page = std::clamp(_page, 0, pageCount - 1);
  for (size_t i = 0; i < entries.size(); ++i) {
    engine::GameObject& entry = *entries[i];
    const auto index = static_cast<int32_t>(i);
    const bool onPage = index / _data.rowsPerPage == _page;
    entry.SetActive(onPage);
    if (auto* rect = entry.GetComponent<engine::UiRect>()) {
      rect->SetAnchor({0.5f, 1});
      rect->SetPivot({0.5f, 1});
      rect->SetAnchoredPosition({0, -static_cast<float>(index % _data.rowsPerPage) * _data.rowPitch});
    }
    if (auto* button = entry.GetComponentInChildren<engine::UiButton>(true)) {
      button->Object().SetName(fmt::format("{}{}", DailyButtonNames::kClaimPrefix, index));
    }
  }
  ShowControls(pageCount);
}

void DailyContentStack::ShowControls(int32_t pageCount) {
  const bool paged = pageCount > 1;
  if (engine::UiButton* previous = _data.previousPage.Get()) {
    previous->Object().SetActive(paged);
    previous->SetInteractable(_page > 0);
  }
  if (engine::UiButton* next = _data.nextPage.Get()) {
    next->Object().SetActive(paged);
    next->SetInteractable(_page < pageCount - 1);
  }
  if (engine::UiText* text = _data.pageText.Get()) {
    text->Object().SetActive(paged);
    text->SetText(fmt::format("{} / {}", _page + 1, pageCount));
  }
}

}  // namespace game
