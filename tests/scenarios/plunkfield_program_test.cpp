#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/prefs/preference_store.h"
#include "engine/prefs/utf16_blob.h"
#include "game/store/scrambled_prefs.h"
#include "game/store/security.h"
#include "support/temp_folder.h"
#include "scenarios/program_run.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using scenarios::RunPlunkfield;

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the stored value of `plainKey` by the TEXT '27', as a hand edit or another program might.
void StoreValueAsText(const std::filesystem::path& file, std::u16string_view plainKey) {
  const std::vector<unsigned char> key = engine::EncodeUtf16Le(game::Security::EncriptMD5(plainKey));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* update = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE preferences SET value = '27' WHERE key = ?1", -1, &update, nullptr),
            SQLITE_OK);
  sqlite3_bind_blob(update, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
  EXPECT_EQ(sqlite3_changes(db), 1);
  sqlite3_finalize(update);
  sqlite3_close(db);
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class PlunkfieldProgramTest : public ::testing::Test {
 protected:
  std::filesystem::path DataDir() const { return scratch.Path() / "data"; }
  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = scratch.Path() / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  test_support::TempFolder scratch{"program"};
};

// The shots folder is a file: the first shot ends the run as a failed script, once, instead of
// failing every frame until the frames run out.
TEST_F(PlunkfieldProgramTest, AScreenshotThatCannotBeSavedEndsTheRunWithExitCode3) {
  const std::filesystem::path script = Write("shots.txt", "wait 2\nshot title.png\nwait 600\n");
  const std::filesystem::path shots = Write("shots", "a file where the shots folder should be");
  const auto result = RunPlunkfield({"--headless", "--frames", "700", "--data-dir", DataDir().string(), "--script",
                                     script.string(), "--shots", shots.string()},
                                    scratch.Path());
  ASSERT_TRUE(result.exitCode) << result.output;
  EXPECT_EQ(*result.exitCode, 3) << result.output;
  const std::string reason = "shots.txt:2: cannot save '" + (shots / "title.png").string() + "': '" +
                             shots.string() + "' is a file, not a folder";
  EXPECT_THAT(result.output, HasSubstr("plunkfield: script failed: " + reason));
  EXPECT_EQ(Occurrences(result.output, "is a file, not a folder"), 2u) << "the log line and the exit message";
}

// A reminder server's address that is not plain HTTP stops the game at start-up naming the setting,
// like every other service address, instead of failing when the first scene asks for reminders.
TEST_F(PlunkfieldProgramTest, AnUnusableReminderServerAddressStopsTheGameNamingTheSetting) {
  const std::filesystem::path config = Write("config.toml", "push.server_url = \"ftp://127.0.0.1:1/\"\n");
  const auto result = RunPlunkfield(
      {"--headless", "--frames", "5", "--data-dir", DataDir().string(), "--config", config.string()}, scratch.Path());
  ASSERT_TRUE(result.exitCode) << result.output;
  EXPECT_NE(*result.exitCode, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("plunkfield: setting push.server_url: ftp://127.0.0.1:1/"));
  EXPECT_THAT(result.output, Not(HasSubstr("Start of"))) << "no component started";
}

// A damaged high score stops the game at start-up with a message naming the file, before any part of
// the game reads or writes, and the store keeps every byte, the wallet's coins included.
TEST_F(PlunkfieldProgramTest, ADamagedStoreStopsTheGameAtStartUpAndKeepsTheFile) {
  const std::filesystem::path prefs = DataDir() / "prefs.sqlite";
  {
    auto store = engine::PreferenceStore::Open(prefs);
    game::ScrambledWrite(*store, "Coin", "27");
    game::ScrambledWrite(*store, "HighScore", "15");
  }
  StoreValueAsText(prefs, u"HighScore");
  const std::string before = ReadBytes(prefs);

  const auto result =
      RunPlunkfield({"--headless", "--frames", "5", "--data-dir", DataDir().string()}, scratch.Path());
  ASSERT_TRUE(result.exitCode) << result.output;
  EXPECT_NE(*result.exitCode, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("plunkfield: " + prefs.string() + " has a damaged entry"));
  EXPECT_THAT(result.output, HasSubstr("its value is TEXT, not UTF-16 code units"));
  EXPECT_THAT(result.output, Not(HasSubstr("Start of"))) << "no component started";
  EXPECT_TRUE(ReadBytes(prefs) == before) << "the store's bytes changed";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(prefs) += "-wal"));
}

}  // namespace
