#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class UiButton;
class UiText;
}  // namespace engine

namespace game {

// Lays out the daily challenge entries, the content node's children, in pages of `rowsPerPage` rows
// from the top, `rowPitch` canvas units apart: the current page's entries are active, the others
// inactive, so any number of entries fits the card. Children marked for destruction (a cleared
// list) are left out. A list rebuilt with new entries starts again at the first page.
//
// The page controls, shown only when there is more than one page: the two arrows, each interactable
// unless there is no page in its direction, and the text "page / pages". Each entry's claim button
// is named after the entry's place in the list (DailyButtonNames::kClaimPrefix + index), so the
// entries of a rebuilt panel take the names of the old ones at once. Main thread only.
class DailyContentStack : public engine::Component {
 public:
  struct SceneData {
    float rowPitch = 0;
    int32_t rowsPerPage = 1;
    engine::Ref<engine::UiButton> previousPage;
    engine::Ref<engine::UiButton> nextPage;
    engine::Ref<engine::UiText> pageText;
  };

  explicit DailyContentStack(SceneData data);

  // The page before or after the current one, laid out at once; nothing past either end.
  void ShowPreviousPage();
  void ShowNextPage();

  void Update() override;

 private:
  std::vector<engine::GameObject*> Entries() const;
  // At least 1, even with no entries.
  int32_t PageCount() const;
  int32_t PageCount(size_t entries) const;
  void Layout();
  void ShowControls(int32_t pageCount);

  SceneData _data;  // rowsPerPage at least 1
  int32_t _page = 0;  // 0 for the first
  engine::Ref<engine::GameObject> _firstEntry;  // tells a rebuilt list from the one laid out before
  size_t _laidOutEntries = SIZE_MAX;  // none yet: the first frame lays out
};

}  // namespace game
