/*
 * Checks the daily challenge panel of the main scene with lists of different lengths. For each
 * case a temporary data folder gets a generated challenge list, and the main scene loads from that
 * folder, so the list must be written before the scene fixture is built. The tests then work the
 * panel through its buttons, rebuild the UI layout after a page turn and compare the entries'
 * bounds with the card and the close button. Entry texts carry their number in the list, which
 * shows whether paging skips, repeats or reorders any.
 */
#include "game/scenes/ui/daily_ui.h"

#include <gtest/gtest.h>
#include <spdlog/fmt/fmt.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/data/game_data.h"
#include "support/main_scene_fixture.h"
#include "support/temp_folder.h"

namespace game::testing {
namespace {

// A copy of the shipped data whose daily challenge list has `count` entries, "Challenge 1" to
// "Challenge <count>", of distinct targets so that none share a stored value.
class ChallengeListFolder {
 public:
  // _folder is declared before _path, so the temporary folder exists when its path is read here.
  explicit ChallengeListFolder(int32_t count) : _path(_folder.Path()) {
    for (const auto& file : std::filesystem::directory_iterator(DefaultGameDataFolder())) {
      std::filesystem::copy_file(file.path(), _path / file.path().filename());
    }
    // Truncating replaces the shipped list that the loop above has just copied.
    std::ofstream list(_path / "daily_challenges.toml", std::ios::trunc);
    constexpr const char* kKinds[] = {"PlayCount", "Goal", "PlayTimes"};
    // For example i = 4 gives "Challenge 5" of type "Goal" with target 104 and coin_get 50.
    for (int32_t i = 0; i < count; ++i) {
      list << "[[challenges]]\ndescription = \"Challenge " << i + 1 << "\"\ntype = \"" << kKinds[i % 3]
           << "\"\ntarget = " << 100 + i << "\ncoin_get = " << 10 * (i + 1) << "\n\n";
    }
  }
 protected:
  const std::filesystem::path& ListFolder() const { return _path; }

 private:
  test_support::TempFolder _folder{"daily-ui"};
  std::filesystem::path _path;
};

// One list length and the number of pages it must fill at four entries a page, so 9 entries need 3
// pages.
struct PageCase {
  int32_t entries;
  int32_t pages;
};
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.entries << " entries"; }

// Base classes are built in the order written, so the list folder must stay ahead of
// MainSceneFixture, which is given its path. It also outlives the scene, as bases are destroyed in
// reverse.
class DailyUiTest : private ChallengeListFolder,
                    public MainSceneFixture,
                    public ::testing::WithParamInterface<PageCase> {
 protected:
  DailyUiTest() : ChallengeListFolder(GetParam().entries), MainSceneFixture(false, ListFolder()) {}

  // Throws when the name is missing or doubled, which fails the test instead of letting it go on
  // with an arbitrary object.
  engine::GameObject& Only(const std::string& name) {
    const std::vector<engine::GameObject*> found = Named(name);
    if (found.size() != 1) throw std::logic_error("not exactly one " + name);
    return *found.front();
  }
  // The active entries in list order.
  std::vector<engine::GameObject*> ShownEntries() {
    std::vector<engine::GameObject*> shown;
    for (engine::Transform* child : Only("ContentDailyChallenge").GetTransform().Children()) {
      if (child->Object().ActiveInHierarchy()) shown.push_back(&child->Object());
    }
    return shown;
  }
  static std::string EntryText(engine::GameObject& entry) {
    return entry.GetComponentInChildren<engine::UiText>()->Text();
  }
};

TEST_P(DailyUiTest, EveryEntryShowsInsideTheCardAPageAtATime) {
  const int32_t entries = GetParam().entries;
  const int32_t pages = GetParam().pages;
  LoadMain();
  Click(DailyButtonNames::kOpen);
  engine::GameObject& pageText = Only("DailyPageText");

  // Never reset between pages: with 5 entries the second page must begin at "Challenge 5".
  int32_t seen = 0;
  for (int32_t page = 0; page < pages; ++page) {
    if (page > 0) Click(DailyButtonNames::kNextPage);
    engine::UiLayout layout;
    layout.Build(runtime);
    const engine::GameObject& face = Only("ContentDailyChallenge").GetTransform().Parent()->Object();
    const engine::CanvasRect card = layout.Find(face)->bounds;
    const engine::CanvasRect close = layout.Find(Only(DailyButtonNames::kClose))->bounds;
    for (engine::GameObject* entry : ShownEntries()) {
      ++seen;
      // rfind with position 0 matches only at the start of the text. The " (" after the number
      // keeps "Challenge 1" from matching "Challenge 10".
      EXPECT_EQ(EntryText(*entry).rfind("Challenge " + std::to_string(seen) + " (", 0), 0u)
          << "page " << page + 1 << " shows " << EntryText(*entry);
      const engine::CanvasRect bounds = layout.Find(*entry)->bounds;
      EXPECT_GE(bounds.min.x, card.min.x) << EntryText(*entry);
      EXPECT_LE(bounds.Max().x, card.Max().x) << EntryText(*entry);
      EXPECT_LE(bounds.Max().y, card.Max().y) << EntryText(*entry);
      // Canvas y grows upwards, so the entry's lower edge must lie above the close button's upper
      // edge.
      EXPECT_GT(bounds.min.y, close.Max().y) << EntryText(*entry) << " reaches down to the close button";
    }
    EXPECT_EQ(pageText.ActiveInHierarchy(), pages > 1);
    if (pages > 1) {
      EXPECT_EQ(pageText.GetComponent<engine::UiText>()->Text(), fmt::format("{} / {}", page + 1, pages));
    }
  }
  EXPECT_EQ(seen, entries);
  EXPECT_FALSE(ui.Click(DailyButtonNames::kNextPage)) << "no page after the last";

  // The panel is closed on its last page, so reopening shows whether the page is set back to the
  // first.
  Click(DailyButtonNames::kClose);
  Click(DailyButtonNames::kOpen);
  RunFrames(1);
  ASSERT_FALSE(ShownEntries().empty());
  EXPECT_EQ(EntryText(*ShownEntries().front()).rfind("Challenge 1 (", 0), 0u) << "opening starts at the first page";
}

// Lists of more than one page.
class DailyUiPagedTest : public DailyUiTest {};

// With 16 entries, three clicks reach page 4 and one step back must read "3 / 4".
TEST_P(DailyUiPagedTest, TheArrowsTurnBothWaysAndStopAtTheEnds) {
  const int32_t pages = GetParam().pages;
  LoadMain();
  Click(DailyButtonNames::kOpen);
  EXPECT_FALSE(ui.Click(DailyButtonNames::kPreviousPage)) << "no page before the first";
  for (int32_t page = 1; page < pages; ++page) Click(DailyButtonNames::kNextPage);
  Click(DailyButtonNames::kPreviousPage);
  EXPECT_EQ(Only("DailyPageText").GetComponent<engine::UiText>()->Text(), fmt::format("{} / {}", pages - 1, pages));
  // Claim buttons are numbered from 0, so the last of 16 entries has the suffix 15.
  const std::string lastClaim = DailyButtonNames::kClaimPrefix + std::to_string(GetParam().entries - 1);
  EXPECT_FALSE(Only(lastClaim).ActiveInHierarchy()) << "the last entry sits on the last page";
  Click(DailyButtonNames::kNextPage);
  EXPECT_TRUE(Only(lastClaim).ActiveInHierarchy());
}

// GoogleTest accepts only letters, digits and underscores in these names; 5 entries give
// "5Entries".
std::string PageCaseName(const ::testing::TestParamInfo<PageCase>& info) {
  return std::to_string(info.param.entries) + "Entries";
}

// Four fit the card as before; sixteen are the most the data reader accepts.
INSTANTIATE_TEST_SUITE_P(Lists, DailyUiTest,
                         ::testing::Values(PageCase{4, 1}, PageCase{5, 2}, PageCase{9, 3}, PageCase{16, 4}),
                         PageCaseName);
// Only cases with at least two pages fit here, since the test steps back to page pages - 1.
INSTANTIATE_TEST_SUITE_P(Lists, DailyUiPagedTest, ::testing::Values(PageCase{5, 2}, PageCase{16, 4}), PageCaseName);

}  // namespace
}  // namespace game::testing
