#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "engine/prefs/preference_store.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::test_support::TempFolder;
using ::testing::AllOf;
using ::testing::HasSubstr;

// The table exactly as the store makes it, for building near-miss files.
constexpr const char* kStoreTable =
    "CREATE TABLE preferences(key BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(size_t count) {
  std::mt19937 random(7);
  std::string bytes(count, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(random());
  }
  return bytes;
}

void MakeDatabase(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

// A real store with enough entries to span many pages, closed cleanly (no log left beside it).
std::string RealStoreBytes(const fs::path& file) {
  {
    auto store = PreferenceStore::Open(file);
    for (int i = 0; i < 60; ++i) {
      store->SetString(std::u16string(1, static_cast<char16_t>(u'A' + i)), std::u16string(300, u'v'));
    }
  }
  std::string bytes = ReadBytes(file);
  fs::remove(file);
  return bytes;
}

// Every file in the folder with its bytes, except a log index's: SQLite may rewrite that scratch
// space whenever it reads, and it holds no data.
std::map<std::string, std::string> FolderSnapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    files[name] = name.ends_with("-shm") ? "" : ReadBytes(entry.path());
  }
  return files;
}

// A database in WAL mode whose last writes are still only in its log beside it.
void MakeDatabaseWithLog(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  EXPECT_EQ(sqlite3_exec(db, ("PRAGMA journal_mode = WAL; " + sql).c_str(), nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_GT(fs::file_size(fs::path(file) += "-wal"), 0u);
}

// A store of three entries, "Coin", "HighScore" and "Skin" (rows 1 to 3 in key order), closed cleanly,
// then changed by `damage`, SQL run on the file as another program would.
std::function<void(const fs::path&)> DamagedStore(std::string damage) {
  return [damage](const fs::path& file) {
    {
      auto store = PreferenceStore::Open(file);
      for (const char16_t* key : {u"Coin", u"HighScore", u"Skin"}) store->SetString(key, u"27");
    }
    MakeDatabase(file, damage);
  };
}

// As DamagedStore, with `damage` run while the table's NOT NULL is lifted, which takes editing the
// schema text and opening the file again.
std::function<void(const fs::path&)> DamagedStoreWithoutNotNull(const std::string& damage) {
  const std::string withoutNotNull = "CREATE TABLE preferences(key BLOB PRIMARY KEY NOT NULL, value BLOB) WITHOUT ROWID";
  auto setSchema = [](const std::string& sql) {
    return "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" + sql + "' WHERE name = 'preferences'";
  };
  return [=](const fs::path& file) {
    DamagedStore(setSchema(withoutNotNull))(file);
    MakeDatabase(file, damage + "; " + setSchema(kStoreTable));
  };
}

// "Coin" and "HighScore" as the store writes them: UTF-16 code units, low byte first.
constexpr const char* kCoinKey = "x'43006F0069006E00'";
constexpr const char* kHighScoreKey = "x'4800690067006800530063006F0072006500'";

struct RejectedFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* reason;
};

void PrintTo(const RejectedFile& file, std::ostream* out) { *out << file.name; }

const char* kDamaged = "is not a preference store (file is damaged or not a database)";

std::vector<RejectedFile> RejectedFiles() {
  auto truncatedStore = [](size_t keep) {
    return [keep](const fs::path& file) { WriteBytes(file, RealStoreBytes(file).substr(0, keep)); };
  };
  return {
      {"Garbage", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192)); }, kDamaged},
      {"ShortText", [](const fs::path& f) { WriteBytes(f, "coins=12\n"); }, kDamaged},
      {"SqliteMagicThenGarbage",
       [](const fs::path& f) { WriteBytes(f, std::string("SQLite format 3", 16) + RandomBytes(4080)); },
       kDamaged},
      {"TruncatedStoreToPart", truncatedStore(3 * 4096 + 100), kDamaged},
      {"TruncatedStoreToHeader", truncatedStore(100), kDamaged},
      {"TruncatedStoreToOnePage", truncatedStore(4096), kDamaged},
      {"StoreWithGarbagePage",
       [](const fs::path& f) {
         std::string bytes = RealStoreBytes(f);
         bytes.replace(2 * 4096, 4096, RandomBytes(4096));
         WriteBytes(f, bytes);
       },
       kDamaged},
      {"OtherDatabase",
       [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE scores(name TEXT, points INT)"); },
       "is not a preference store (it is a database of another kind)"},
      {"OtherDatabaseWithUnfoldedLog",
       [](const fs::path& f) {
         MakeDatabaseWithLog(f, "CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES ('ann')");
       },
       "is not a preference store (it is a database of another kind)"},
      {"TableOfWrongShape",
       [](const fs::path& f) {
         MakeDatabase(f,
                      "CREATE TABLE preferences(key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version = 1");
       },
       "is not a preference store (its table has the wrong shape)"},
      {"StoreTableWithAnExtraTable",
       [](const fs::path& f) {
         MakeDatabase(f, std::string(kStoreTable) + "; CREATE TABLE extra(x); PRAGMA user_version = 1");
       },
       "is not a preference store (its table has the wrong shape)"},
      {"NewerFormat",
       [](const fs::path& f) { MakeDatabase(f, std::string(kStoreTable) + "; PRAGMA user_version = 2"); },
       "is not a preference store (format 2 is newer than this version's 1)"},
      {"ValueOfAnOddNumberOfBytes",
       DamagedStore(std::string("UPDATE preferences SET value = x'323700' WHERE key = ") + kCoinKey),
       "has a damaged entry: row 1 in key order, key \"Coin\": its value is an odd number of bytes (3), not UTF-16 "
       "code units"},
      {"TextValue", DamagedStore(std::string("UPDATE preferences SET value = '27' WHERE key = ") + kHighScoreKey),
       "has a damaged entry: row 2 in key order, key \"HighScor...\": its value is TEXT, not UTF-16 code units"},
      {"IntegerValue", DamagedStore(std::string("UPDATE preferences SET value = 27 WHERE key = ") + kCoinKey),
       "has a damaged entry: row 1 in key order, key \"Coin\": its value is an INTEGER"},
      {"RealValue", DamagedStore(std::string("UPDATE preferences SET value = 2.5 WHERE key = ") + kCoinKey),
       "has a damaged entry: row 1 in key order, key \"Coin\": its value is a REAL number"},
      {"NullValue",
       DamagedStoreWithoutNotNull(std::string("UPDATE preferences SET value = NULL WHERE key = ") + kHighScoreKey),
       "has a damaged entry: row 2 in key order, key \"HighScor...\": its value is NULL"},
      {"TextKey", DamagedStore("INSERT INTO preferences VALUES ('Zed', x'3100')"),
       "has a damaged entry: row 1 in key order, key \"Zed\": its key is TEXT"},
      {"KeyOfAnOddNumberOfBytes", DamagedStore("INSERT INTO preferences VALUES (x'41000A', x'3100')"),
       "has a damaged entry: row 1 in key order, key \"A\\u0000\\u000A\": its key is an odd number of bytes (3)"},
  };
}

class RejectedFileTest : public ::testing::TestWithParam<RejectedFile> {};

TEST_P(RejectedFileTest, GivesAnErrorNamingTheFileAndLeavesItsBytes) {
  TempFolder folder{"prefs"};
  const fs::path file = folder.Path() / "prefs.db";
  GetParam().make(file);
  const auto before = FolderSnapshot(folder.Path());
  ASSERT_FALSE(before.at("prefs.db").empty());

  try {
    PreferenceStore::Open(file);
    ADD_FAILURE() << "opened a file that is not a store";
  } catch (const PreferenceStoreError& error) {
    EXPECT_THAT(error.what(), AllOf(HasSubstr(file.string()), HasSubstr(GetParam().reason)));
  }
  EXPECT_EQ(FolderSnapshot(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(PreferenceStore, RejectedFileTest, ::testing::ValuesIn(RejectedFiles()),
                         test_support::CaseName());

void ExpectOpenFails(const fs::path& file, const char* reason) {
  try {
    PreferenceStore::Open(file);
    ADD_FAILURE() << "opened " << file;
  } catch (const PreferenceStoreError& error) {
    EXPECT_THAT(error.what(), AllOf(HasSubstr(file.string()), HasSubstr(reason)));
  }
}

// A crash on the very first open can leave a zero-byte file; it is an empty database, not damage.
TEST(PreferenceStoreOpen, ZeroByteFileBecomesAStore) {
  TempFolder folder{"prefs"};
  const fs::path file = folder.Path() / "prefs.db";
  WriteBytes(file, "");
  PreferenceStore::Open(file)->SetString(u"coins", u"3");
  EXPECT_EQ(PreferenceStore::Open(file)->GetString(u"coins", u""), u"3");
}

TEST(PreferenceStoreOpen, FolderInPlaceOfTheFileIsReportedAndKept) {
  TempFolder folder{"prefs"};
  const fs::path file = folder.Path() / "prefs.db";
  fs::create_directory(file);
  ExpectOpenFails(file, "cannot open");
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_TRUE(fs::is_empty(file));
}

TEST(PreferenceStoreOpen, FolderThatCannotBeMadeIsReported) {
  TempFolder folder{"prefs"};
  WriteBytes(folder.Path() / "data", "a file where the folder should be");
  ExpectOpenFails(folder.Path() / "data" / "prefs.db", "cannot create the folder");
}

class PermissionTest : public ::testing::TestWithParam<mode_t> {};

TEST_P(PermissionTest, FileWithoutAccessIsReportedAndKept) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "permissions do not bind root";
  }
  TempFolder folder{"prefs"};
  const fs::path file = folder.Path() / "prefs.db";
  PreferenceStore::Open(file)->SetString(u"coins", u"3");
  const std::string before = ReadBytes(file);
  ASSERT_EQ(chmod(file.c_str(), GetParam()), 0);
  ExpectOpenFails(file, "permission denied");
  ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  EXPECT_EQ(ReadBytes(file), before);
}

INSTANTIATE_TEST_SUITE_P(PreferenceStore, PermissionTest, ::testing::Values(0000, 0400),
                         [](const ::testing::TestParamInfo<mode_t>& info) {
                           return info.param == 0 ? "Unreadable" : "ReadOnly";
                         });

}  // namespace
}  // namespace engine
