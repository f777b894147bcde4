/*
 * Tests what the account store does with its SQLite file itself: damaged files, locks held by
 * another connection, and where the file and its write-ahead log lie. The damage tests alter the
 * file while no store has it open, then open or read it and look for the file's path and SQLite's
 * own reason in the StorageError. The locking tests keep a store and a plain SQLite connection on
 * one file and let the second hold the write lock while the first reads or writes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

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
  // The stream is a temporary, so the bytes are flushed and the file closed when this statement
  // ends, before a store opens it.
  std::ofstream(file, std::ios::binary) << bytes;
}

// The torn database is one page of 4096 bytes: 16 of header text, whose explicit length keeps the
// closing zero byte, and 4080 of 0xFF.
const DamageCase kDamage[] = {
    {"file of other bytes", [](const fs::path& file) { WriteBytes(file, std::string(8192, 'z')); },
     "file is not a database"},
    {"database header with torn pages",
     [](const fs::path& file) { WriteBytes(file, std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')); },
     "file is not a database"},
    {"folder in its place", [](const fs::path& file) { fs::create_directory(file); }, "unable to open database file"},
};

class SqliteAccountStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SqliteAccountStoreDamage, StopsWithAStorageErrorNamingTheFileAndLeavesItAlone) {
  const test_support::TempFolder folder("damaged-accounts");
  const fs::path file = folder / "accounts.sqlite";
  GetParam().damage(file);
  // A folder has no file size to compare, so for that case only the error message is checked.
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

// The first page (the schema) is whole, so the store opens; the accounts' pages are overwritten.
TEST(SqliteAccountStore, DamagedAccountPagesAreAStorageErrorWhenRead) {
  const test_support::TempFolder folder("damaged-pages");
  {
    // The inner scope closes the store before the file is measured and overwritten. SQLite moves
    // the write-ahead log into the main file when the last connection closes, so the accounts are
    // in the pages damaged below.
    const auto store = server::OpenAccountStore(folder.Path(), "");
    for (int i = 0; i < 200; ++i) {
      // 200 accounts of 200 bytes in hash and data make at least 40000 bytes, about ten pages of
      // 4096, well over the four asked for below.
      ASSERT_TRUE(store->Create("player" + std::to_string(i), std::string(100, 'h'), std::string(100, 'd')));
    }
  }
  const fs::path file = folder / "accounts.sqlite";
  const auto size = fs::file_size(file);
  ASSERT_GT(size, 4 * 4096U) << "the accounts fill several pages";
  {
    // Opening for both reading and writing keeps the present content; an output-only stream would
    // empty the file. Writing size - 4096 bytes from offset 4096 spares the first page and leaves
    // the length unchanged.
    std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
    bytes.seekp(4096);
    bytes << std::string(size - 4096, '\x5a');
  }
  try {
    const auto store = server::OpenAccountStore(folder.Path(), "");
    store->Find("player7");
    FAIL() << "damaged pages were read as accounts";
  } catch (const server::StorageError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    // Part of SQLite's message for a corrupt database, "database disk image is malformed".
    EXPECT_NE(message.find("malformed"), std::string::npos) << message;
  }
}

// Another program's connection to the file, as a backup tool or a second server would hold one.
class OtherConnection {
 public:
  explicit OtherConnection(const fs::path& file) {
    if (sqlite3_open(file.c_str(), &_db) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(_db));
    }
  }
  ~OtherConnection() { sqlite3_close(_db); }
  // No busy timeout is set on this connection, so a statement that meets a lock throws at once
  // instead of waiting.
  void Run(const std::string& sql) {
    if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(_db));
    }
  }

 private:
  sqlite3* _db = nullptr;
};

// A store holding the account "ada", and another connection to its file.
class SqliteAccountStoreBesideAnotherConnection : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store->Create("ada", "hash", "committed")); }

  // The order of these members matters: the store must create the file and its table before the
  // other connection opens it. They are destroyed in reverse, so both connections are gone before
  // the folder object is.
  const test_support::TempFolder folder{"accounts-shared-file"};
  const std::unique_ptr<server::AccountStore> store = server::OpenAccountStore(folder.Path(), "");
  OtherConnection other{folder / "accounts.sqlite"};
};

TEST_F(SqliteAccountStoreBesideAnotherConnection, ReadsAnswerWhileTheOtherHoldsTheWriteLock) {
  // EXCLUSIVE: in a rollback-journal file this would shut readers out; with the write-ahead log it does not.
  other.Run("BEGIN EXCLUSIVE; UPDATE accounts SET data = CAST('uncommitted' AS BLOB)");
  // The other connection's update is still open here, so the read must give the last committed
  // value without waiting.
  const std::optional<server::StoredAccount> found = store->Find("ada");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->data, "committed");
  other.Run("ROLLBACK");
}

TEST_F(SqliteAccountStoreBesideAnotherConnection, WriteWaitsForTheOthersWriteLockInsteadOfFailing) {
  // IMMEDIATE takes the write lock now, not at the first write, so the store is sure to meet it.
  other.Run("BEGIN IMMEDIATE");
  // The lock has to be released from a second thread, since this one is held up inside WriteData
  // until the 200 ms are over.
  std::thread releaser([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.Run("COMMIT");
  });
  EXPECT_TRUE(store->WriteData("ada", "d1"));
  releaser.join();
  EXPECT_EQ(store->Find("ada")->data, "d1");
}

TEST(SqliteAccountStore, DataFolderThatCannotBeMadeIsAStorageError) {
  const test_support::TempFolder folder("accounts-folder");
  // A regular file cannot have children, so creating "occupied/data" must fail.
  WriteBytes(folder / "occupied", "a file where the data folder should be");
  EXPECT_THROW(server::OpenAccountStore(folder / "occupied" / "data", ""), server::StorageError);
}

TEST(SqliteAccountStore, KeepsItsFileInTheDataFolderInWriteAheadLogMode) {
  const test_support::TempFolder folder("accounts-wal");
  const fs::path dataFolder = folder / "nested" / "data";
  const auto store = server::OpenAccountStore(dataFolder, "");
  ASSERT_TRUE(store->Create("ada", "hash", "data"));
  EXPECT_TRUE(fs::is_regular_file(dataFolder / "accounts.sqlite"));
  // Looked for while the store is still open: SQLite normally deletes the log when the last
  // connection closes.
  EXPECT_TRUE(fs::exists(dataFolder / "accounts.sqlite-wal")) << "readers must not wait for the writer";
}

}  // namespace
