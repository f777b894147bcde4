#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/account_store.h"
#include "server/storage/connection_pool.h"
#include "server/storage/database_url.h"
#include "server/storage/group_commit_queue.h"
#include "server/storage/postgres_connection.h"

namespace server {

// The accounts in a PostgreSQL database, over a small pool of connections with the statements
// prepared on each. Writes are committed in groups, one transaction for the writes that arrived
// while the last one committed, each durable (synchronous_commit as the server has it, on by
// default) before its caller returns.
class PostgresAccountStore final : public AccountStore {
 public:
  // Connects and brings the schema up to date. Throws StorageError (never showing the password).
  explicit PostgresAccountStore(const std::string& url);

  bool Create(const std::string& name, const std::string& passwordHash, const std::string& data) override;
  std::optional<StoredAccount> Find(const std::string& name) override;
  bool WriteData(const std::string& name, const std::string& data) override;

 private:
  std::unique_ptr<PostgresConnection> OpenConnection() const;
  std::vector<bool> CommitGroup(const std::vector<AccountWrite>& writes);

  DatabaseUrl _url;
  ConnectionPool<PostgresConnection> _connections;
  GroupCommitQueue _queue;  // last: stops (after committing what waits) before the pool goes
};

}  // namespace server
