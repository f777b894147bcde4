/*
 * Keeps accounts in SQLite, with writes funnelled through one queue and reads spread over pooled
 * connections. Create and WriteData submit a write and return its own outcome; the queue passes
 * groups to CommitGroup, which applies each group in one transaction. The writer is built first
 * because it creates and migrates the file: readers open without the create flag, and their query
 * compiles only once the accounts table exists.
 */
#include "server/storage/sqlite_account_store.h"

#include <chrono>

#include "server/storage/sqlite_schema.h"
#include "server/storage/sqlite_transaction.h"

namespace server {

namespace {

constexpr std::size_t kReaders = 8;

constexpr std::string_view kReading = "cannot read the account store";
constexpr std::string_view kWriting = "cannot write the account store";

std::unique_ptr<SqliteConnection> MigratedWriter(const std::filesystem::path& file) {
  auto connection = std::make_unique<SqliteConnection>(file, SqliteConnection::Role::Writer);
  MigrateSqliteSchema(*connection);
  return connection;
}

}  // namespace

// The connection is declared before the statement, so it opens first and closes last; SQLite
// refuses to close a connection that still has statements.
SqliteAccountStore::Reader::Reader(const std::filesystem::path& file)
    : connection(file, SqliteConnection::Role::Reader),
      find(connection, "SELECT password_hash, data FROM accounts WHERE name = ?1") {}

// A taken name changes no row instead of raising an error, which would roll back the whole group.
SqliteAccountStore::Writer::Writer(const std::filesystem::path& file)
    : connection(MigratedWriter(file)),
      create(*connection,
             "INSERT INTO accounts (name, password_hash, data, created_at, data_written_at)"
             " VALUES (?1, ?2, ?3, unixepoch(), unixepoch()) ON CONFLICT (name) DO NOTHING"),
      writeData(*connection, "UPDATE accounts SET data = ?2, data_written_at = unixepoch() WHERE name = ?1") {}

SqliteAccountStore::SqliteAccountStore(const std::filesystem::path& file)
    : _writer(std::make_unique<Writer>(file)),
      _readers([file] { return std::make_unique<Reader>(file); }, kReaders, kStoreConnectionWait,
               "reading connection to " + file.string()),
      _queue([this](const std::vector<AccountWrite>& writes) { return CommitGroup(writes); }) {}

bool SqliteAccountStore::Create(const std::string& name, const std::string& passwordHash, const std::string& data) {
  return _queue.Submit(AccountWrite{AccountWrite::Kind::Create, name, passwordHash, data});
}

bool SqliteAccountStore::WriteData(const std::string& name, const std::string& data) {
  return _queue.Submit(AccountWrite{AccountWrite::Kind::WriteData, name, {}, data});
}

std::optional<StoredAccount> SqliteAccountStore::Find(const std::string& name) {
  auto reader = _readers.Acquire();
  SqliteStatement& find = reader->find;
  // An earlier Find that threw may have left the statement mid-run, and SQLite refuses to bind to
  // it then.
  find.Reset();
  find.Bind(1, name);
  std::optional<StoredAccount> account;
  if (find.Step(kReading)) {
    account = StoredAccount{find.Bytes(0), find.Bytes(1)};
  }
  find.Reset();  // ends the read transaction, so the log can be checkpointed past it
  return account;
}

// The outcomes leave this method only after the commit. If one write throws, the whole group is
// rolled back and none is reported as done.
std::vector<bool> SqliteAccountStore::CommitGroup(const std::vector<AccountWrite>& writes) {
  SqliteTransaction transaction(*_writer->connection, kWriting);
  std::vector<bool> results;
  results.reserve(writes.size());
  for (const AccountWrite& write : writes) {
    results.push_back(Apply(write));
  }
  transaction.Commit();
  return results;
}

bool SqliteAccountStore::Apply(const AccountWrite& write) {
  SqliteStatement& statement = write.kind == AccountWrite::Kind::Create ? _writer->create : _writer->writeData;
  statement.Reset();
  statement.Bind(1, write.name);
  if (write.kind == AccountWrite::Kind::Create) {
    statement.Bind(2, write.passwordHash).Bind(3, write.data);
  } else {
    statement.Bind(2, write.data);
  }
  statement.Step(kWriting);
  // Creating a taken name or updating an unknown one changes 0 rows and gives false. Writing the
  // same data again still counts as 1.
  return statement.Changes() == 1;
}

}  // namespace server
