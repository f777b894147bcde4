#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "server/storage/account_store.h"
#include "server/storage/storage_error.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace {

namespace fs = std::filesystem;

// Ways the SQLite file can be unusable; each must stop the store with an error naming the file,
// and leave what is there as it was.
struct DamageCase {
  std::string name;
  std::function<void(const fs::path& file)> damage;
  std::string expectedCause;
};

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

const DamageCase kDamage[] = {
    {"file of other bytes", [](const fs::path& file) { WriteBytes(file, std::string(8192, 'z')); },
     "not a database"},
    {"database header with torn pages",
     [](const fs::path& file) { WriteBytes(file, std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')); },
     "accounts.sqlite"},
    {"folder in its place", [](const fs::path& file) { fs::create_directory(file); }, "accounts.sqlite"},
};

class SqliteAccountStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SqliteAccountStoreDamage, StopsWithAStorageErrorNamingTheFileAndLeavesItAlone) {
  const test_support::TempFolder folder("damaged-accounts");
  const fs::path file = folder / "accounts.sqlite";
  GetParam().damage(file);
  const bool wasFile = fs::is_regular_file(file);
  const auto sizeBefore = wasFile ? fs::file_size(file) : 0;
  try {
    server::OpenAccountStore(folder.Path(), "");
    FAIL() << "a damaged store was opened";
  } catch (const server::StorageError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().expectedCause), std::string::npos) << message;
  }
  if (wasFile) {
    EXPECT_EQ(fs::file_size(file), sizeBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteAccountStoreDamage, ::testing::ValuesIn(kDamage), test_support::CaseName());

TEST(SqliteAccountStore, DataFolderThatCannotBeMadeIsAStorageError) {
  const test_support::TempFolder folder("accounts-folder");
  WriteBytes(folder / "occupied", "a file where the data folder should be");
  EXPECT_THROW(server::OpenAccountStore(folder / "occupied" / "data", ""), server::StorageError);
}

TEST(SqliteAccountStore, KeepsItsFileInTheDataFolderInWriteAheadLogMode) {
  const test_support::TempFolder folder("accounts-wal");
  const fs::path dataFolder = folder / "nested" / "data";
  const auto store = server::OpenAccountStore(dataFolder, "");
  ASSERT_TRUE(store->Create("ada", "hash", "data"));
  EXPECT_TRUE(fs::is_regular_file(dataFolder / "accounts.sqlite"));
  EXPECT_TRUE(fs::exists(dataFolder / "accounts.sqlite-wal")) << "readers must not wait for the writer";
}

}  // namespace
