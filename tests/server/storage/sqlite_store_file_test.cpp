// The small stores' SQLite file: tables created once and kept, a transaction that throws leaves
// nothing behind, a committed one is on disk for the next opening, and integers keep their value.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "server/storage/sqlite_statement.h"
#include "server/storage/sqlite_store_file.h"
#include "server/storage/sqlite_transaction.h"
#include "server/storage/storage_error.h"
#include "support/temp_folder.h"

namespace {

// The same schema is given at every opening, so without IF NOT EXISTS the second opening of a file
// would fail. An INTEGER PRIMARY KEY is SQLite's 64-bit signed row id, which the range test below
// relies on.
constexpr std::string_view kSchema = "CREATE TABLE IF NOT EXISTS marks (id INTEGER PRIMARY KEY, label BLOB NOT NULL);";
constexpr std::string_view kDoing = "cannot write the test store";

class SqliteStoreFileTest : public ::testing::Test {
 protected:
  SqliteStoreFileTest() : _folder("store-file") {}

  std::filesystem::path File() const { return _folder / "marks.sqlite"; }

  // Parameters are numbered from 1 while result columns, as in CountMarks, are numbered from 0.
  static void AddMark(server::SqliteStoreFile& file, int64_t id, const std::string& label) {
    server::SqliteStatement add(file.Connection(), "INSERT INTO marks (id, label) VALUES (?1, ?2)");
    add.Bind(1, id).Bind(2, label).Step(kDoing);
  }

  static int64_t CountMarks(server::SqliteStoreFile& file) {
    server::SqliteStatement count(file.Connection(), "SELECT COUNT(*) FROM marks");
    // COUNT(*) gives exactly one row even for an empty table, so one step is enough.
    count.Step(kDoing);
    return count.Integer(0);
  }

  test_support::TempFolder _folder;
};

TEST_F(SqliteStoreFileTest, ACommittedTransactionIsThereWhenTheFileIsOpenedAgain) {
  {
    // The scope ends the transaction first and then the file object, so the count below comes from
    // a fresh opening and not from the connection that wrote.
    server::SqliteStoreFile file(File(), "test", kSchema);
    server::SqliteTransaction transaction(file.Connection(), kDoing);
    AddMark(file, 1, "first");
    AddMark(file, 2, "second");
    transaction.Commit();
  }
  server::SqliteStoreFile again(File(), "test", kSchema);
  EXPECT_EQ(CountMarks(again), 2);
}

TEST_F(SqliteStoreFileTest, ATransactionThatThrowsLeavesNothingBehind) {
  server::SqliteStoreFile file(File(), "test", kSchema);
  // Written outside any explicit transaction, so SQLite commits it by itself and the later
  // rollback cannot take it away.
  AddMark(file, 1, "kept");
  try {
    server::SqliteTransaction transaction(file.Connection(), kDoing);
    // This insert succeeds. Only the next one throws, and leaving the block without Commit must
    // then undo this one too.
    AddMark(file, 2, "written before the failure");
    AddMark(file, 1, "a second mark 1");  // the primary key refuses it
    transaction.Commit();
    FAIL() << "a duplicate key was written";
  } catch (const server::StorageError& error) {
    EXPECT_NE(std::string(error.what()).find(File().string()), std::string::npos) << error.what();
  }
  // Only "kept" remains; mark 2 went with the failed transaction.
  EXPECT_EQ(CountMarks(file), 1);
  // The connection is usable again: the failed transaction did not stay open.
  server::SqliteTransaction next(file.Connection(), kDoing);
  AddMark(file, 3, "after");
  next.Commit();
  // Marks 1 and 3.
  EXPECT_EQ(CountMarks(file), 2);
}

TEST_F(SqliteStoreFileTest, AFaultySchemaIsRefusedNamingTheStoreAndTheFile) {
  try {
    // The unfinished statement is a syntax error, so the constructor itself must throw.
    server::SqliteStoreFile file(File(), "test", "CREATE TABLE marks (");
    FAIL() << "a faulty schema was applied";
  } catch (const server::StorageError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("cannot set up the test store"), std::string::npos) << message;
    EXPECT_NE(message.find(File().string()), std::string::npos) << message;
  }
}

TEST_F(SqliteStoreFileTest, IntegersAtTheEndsOfTheirRangeComeBackExactly) {
  server::SqliteStoreFile file(File(), "test", kSchema);
  for (const int64_t id : {std::numeric_limits<int64_t>::min(), int64_t{-1}, int64_t{0},
                           std::numeric_limits<int64_t>::max()}) {
    AddMark(file, id, "edge");
    // The column alone would convert a number bound as text before comparing. The expression id +
    // 0 has no such affinity, so the row is found only if the value was bound as an integer.
    server::SqliteStatement read(file.Connection(), "SELECT id FROM marks WHERE id = ?1 AND id + 0 = ?1");
    // Step returning true means that a row was found; without one there would be no column to
    // read.
    ASSERT_TRUE(read.Bind(1, id).Step(kDoing)) << id;
    EXPECT_EQ(read.Integer(0), id);
  }
}

}  // namespace
