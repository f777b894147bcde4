#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/account_store.h"
#include "server/storage/connection_pool.h"
#include "server/storage/group_commit_queue.h"
#include "server/storage/sqlite_connection.h"
#include "server/storage/sqlite_statement.h"

namespace server {

// The accounts in one SQLite file in WAL mode. One writer connection commits the writes in groups
// with a full fsync per group; reads run on a small pool of connections of their own and never wait
// for the writer.
class SqliteAccountStore final : public AccountStore {
 public:
  // Opens (creates) the file and brings its schema up to date. Throws StorageError.
  explicit SqliteAccountStore(const std::filesystem::path& file);

  bool Create(const std::string& name, const std::string& passwordHash, const std::string& data) override;
  std::optional<StoredAccount> Find(const std::string& name) override;
  bool WriteData(const std::string& name, const std::string& data) override;

 private:
  struct Reader {
    explicit Reader(const std::filesystem::path& file);
    SqliteConnection connection;
    SqliteStatement find;
  };
  struct Writer {
    explicit Writer(const std::filesystem::path& file);
    std::unique_ptr<SqliteConnection> connection;  // its schema brought up to date before the statements compile
    SqliteStatement create;
    SqliteStatement writeData;
  };

  std::vector<bool> CommitGroup(const std::vector<AccountWrite>& writes);
  bool Apply(const AccountWrite& write);

  std::unique_ptr<Writer> _writer;  // used by the queue's writer thread only, once built
  ConnectionPool<Reader> _readers;
  GroupCommitQueue _queue;  // last: stops (after committing what waits) before the connections close
};

}  // namespace server
