/*
 * Loads the shipped game data, then spoils copies of it and checks how loading fails. A bad case
 * copies the shipped TOML files to a temporary folder, edits one of them as plain text and expects
 * a SceneDataError that names the file and the problem. The edits search for exact shipped text,
 * so changing a shipped value can mean changing a case here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/scenes/data/data_table.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/data/scene_data_error.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace game {
namespace {

// A file that cannot be opened reads as an empty string, so Edit then finds nothing and returns
// false.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A copy of the shipped data folder in a fresh temporary folder, to be spoiled one file at a time.
class DataFolder {
 public:
  DataFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(DefaultGameDataFolder())) {
      // Only the TOML files directly in the folder are copied; subfolders are not entered.
      if (entry.path().extension() == ".toml") std::filesystem::copy_file(entry.path(), _folder / entry.path().filename());
    }
  }

  const std::filesystem::path& Path() const { return _folder.Path(); }
  // Replaces the first `find` in `file` by `replace`; false when `find` is not there.
  bool Edit(const std::string& file, const std::string& find, const std::string& replace) const {
    std::string text = ReadText(_folder / file);
    const size_t at = text.find(find);
    if (at == std::string::npos) return false;
    text.replace(at, find.size(), replace);
    // The unnamed stream closes at the end of this statement, so the new text is on disk before
    // the loader reads it.
    std::ofstream(_folder / file, std::ios::trunc) << text;
    return true;
  }

 private:
  test_support::TempFolder _folder{"data"};
};

TEST(GameDataTest, ShippedDataLoads) {
  const GameData data = LoadGameData(DefaultGameDataFolder());
  EXPECT_EQ(data.world.rows.count, 22);
  EXPECT_FLOAT_EQ(data.world.rows.topPos, 14);
  EXPECT_FLOAT_EQ(data.world.rows.spawnPos, -30);
  // The fatal check comes before the loop: an empty list would otherwise pass it without testing a
  // row.
  ASSERT_EQ(data.world.rows.landCounts.size(), 22u);
  for (const int32_t lands : data.world.rows.landCounts) {
    EXPECT_GE(lands, 5);
    EXPECT_LE(lands, 7);
    // A row's land count must also have a land set of its own, or the row could not be laid out.
    EXPECT_EQ(data.world.rows.SetFor(lands).lands, lands);
  }
  EXPECT_EQ(data.ui.texts.title, "PLUNKFIELD");
  EXPECT_EQ(data.ui.colors.accent, engine::Color::FromRgba8(0xFF, 0xC6, 0x2E));
  // Only the alpha is compared, so the panel's red, green and blue can change freely.
  EXPECT_EQ(data.ui.colors.panel.a, engine::Color::FromRgba8(0, 0, 0, 0xEB).a);
  ASSERT_GE(data.tutorial.size(), 1u);
  EXPECT_EQ(data.tutorial[0].picture, TutorialPicture::Steer);
}

// One way to spoil one file. The name becomes part of the test's name; `find` must occur in the
// shipped file, and an empty `replace` deletes it.
struct BadCase {
  const char* name;
  const char* file;
  const char* find;
  const char* replace;
  const char* expected;  // part of the error message
  const char* find2 = nullptr;  // a second edit, for problems that take two
  const char* replace2 = nullptr;
};

class BadDataTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDataTest, NamesFileAndKey) {
  const BadCase& bad = GetParam();
  DataFolder folder;
  // Stops when the shipped text has moved on. Without this the file would stay intact and the case
  // would fail later with a misleading message.
  ASSERT_TRUE(folder.Edit(bad.file, bad.find, bad.replace)) << "the shipped " << bad.file << " lacks: " << bad.find;
  // The second edit works on the result of the first, so its text must still be there after it.
  if (bad.find2) {
    ASSERT_TRUE(folder.Edit(bad.file, bad.find2, bad.replace2)) << bad.file << " lacks: " << bad.find2;
  }
  try {
    LoadGameData(folder.Path());
    // Reached only when loading did not throw. An exception of another type is not caught below
    // and fails the test as well.
    FAIL() << "loaded a spoiled " << bad.file;
  } catch (const SceneDataError& error) {
    const std::string message = error.what();
    // The full path is looked for, so a message with just the bare file name does not pass.
    EXPECT_NE(message.find((folder.Path() / bad.file).string()), std::string::npos) << message;
    EXPECT_NE(message.find(bad.expected), std::string::npos) << message;
  }
}

// Some cases rest on sums. The 22 rows stand 2 apart, so they span 44 and spawn_pos must be 14 -
// 44 = -30; -28 breaks that. Dropping one entry of land_counts leaves 21 for 22 rows, and row 22
// is outside because rows count from 0. EmptyBand has to widen both ends of the range before no
// spacing is left. NotATable renames the real [fonts] table, since TOML forbids defining the same
// key twice and the parser would report that instead.
INSTANTIATE_TEST_SUITE_P(
    Files, BadDataTest,
    ::testing::Values(
        BadCase{"MissingKey", "main.toml", "top_pos = 14.0", "", "'rows.top_pos' is missing"},
        BadCase{"WrongType", "main.toml", "count = 22", "count = \"22\"", "'rows.count' must be an integer from 2 to 64"},
        BadCase{"FractionForInteger", "main.toml", "count = 22", "count = 22.5", "'rows.count' must be an integer"},
        BadCase{"OutOfRange", "main.toml", "bounciness = 0.25", "bounciness = 1.5", "'ball.bounciness' must be a number from 0 to 1"},
        BadCase{"UnknownKey", "main.toml", "[ball]", "[ball]\nspeeed = 3", "'ball.speeed' is not a known key"},
        BadCase{"UnknownTable", "main.toml", "[effects]", "[effect]\nx = 1\n[effects]", "'effect' is not a known key"},
        BadCase{"ArrayElement", "main.toml", "land_counts = [6, 5,", "land_counts = [6, 9,", "'rows.land_counts[1]' must be an integer from 5 to 7"},
        BadCase{"ArrayLength", "main.toml", "online_starts = [-1.6, 1.6]", "online_starts = [-1.6]", "'ball.online_starts' must be an array of 2 numbers"},
        BadCase{"RowsOutOfStep", "main.toml", "spawn_pos = -30.0", "spawn_pos = -28.0", "'rows.spawn_pos' must lie 44 below top_pos"},
        BadCase{"RowCountMismatch", "main.toml", "land_counts = [6, 5,", "land_counts = [5,", "'rows.land_counts' must hold one land count for each of the 22 rows"},
        BadCase{"NoLandSet", "main.toml", "lands = 7\n", "lands = 5\n", "repeats the land set for 5 lands"},
        BadCase{"EmptyBand", "main.toml", "min_include_range = 0.35", "min_include_range = 0.0", "'rows.max_include_range' leaves no spacing", "max_include_range = 0.75", "max_include_range = 1.0"},
        BadCase{"FirstPlaneOutside", "main.toml", "first_plane_rows = [5]", "first_plane_rows = [22]", "'rows.first_plane_rows' must list distinct rows 0 to 21"},
        BadCase{"ZeroRange", "main.toml", "range = -2.0", "range = 0", "'backdrop.range' must not be 0"},
        BadCase{"SyntaxError", "main.toml", "[camera]", "[camera", "main.toml:"},
        BadCase{"BadColour", "ui.toml", "accent = \"#FFC62E\"", "accent = \"gold\"", "'colors.accent' must be a colour text"},
        BadCase{"ShortColour", "ui.toml", "accent = \"#FFC62E\"", "accent = \"#FFC6\"", "'colors.accent' must be a colour text"},
        BadCase{"EmptyText", "ui.toml", "play = \"PLAY\"", "play = \"\"", "'texts.play' must be a non-empty text"},
        BadCase{"NotATable", "ui.toml", "[colors]", "fonts = 3\n[colors]", "'fonts' must be a table", "[fonts]", "[fontz]"},
        BadCase{"UnknownPicture", "tutorial.toml", "picture = \"goal\"", "picture = \"penalty\"", "'pages[1].picture' must be one of"},
        BadCase{"PageWithoutText", "tutorial.toml", "text = \"Pick up", "txt = \"Pick up", "'pages[2].text' is missing"}),
    test_support::CaseName());

TEST(GameDataTest, MissingFileIsNamed) {
  DataFolder folder;
  // The other files stay in place, so the missing one is the only thing that can be reported.
  std::filesystem::remove(folder.Path() / "ui.toml");
  try {
    LoadGameData(folder.Path());
    FAIL() << "loaded without ui.toml";
  } catch (const SceneDataError& error) {
    EXPECT_EQ(std::string(error.what()), (folder.Path() / "ui.toml").string() + ": cannot be opened");
  }
}

TEST(GameDataTest, SyntaxErrorGivesLineAndColumn) {
  try {
    DataFile::Parse("a = 1\nb = = 2\n", "broken.toml");
    FAIL() << "parsed a broken file";
  } catch (const SceneDataError& error) {
    // rfind with position 0 matches only at the start, so the message must begin with the name and
    // the line. The column that follows is left open.
    EXPECT_EQ(std::string(error.what()).rfind("broken.toml:2:", 0), 0u) << error.what();
  }
}

}  // namespace
}  // namespace game
