#include "server/storage/postgres_account_store.h"

#include <chrono>

#include "server/storage/postgres_schema.h"
#include "server/storage/storage_error.h"

namespace server {

namespace {

// A few per server: PostgreSQL's own limit (100 by default) is shared by every server on it.
constexpr std::size_t kConnections = 8;

const std::string kFind = "find_account";
const std::string kCreate = "create_account";
const std::string kWriteData = "write_account_data";

}  // namespace

PostgresAccountStore::PostgresAccountStore(const std::string& url)
    : _url(url),
      _connections([this] { return OpenConnection(); }, kConnections, kStoreConnectionWait,
                   "connection to the accounts database " + _url.Redacted()),
      _queue([this](const std::vector<AccountWrite>& writes) { return CommitGroup(writes); }) {
  // On a connection of its own: the pool's statements compile only against the migrated schema.
  PostgresConnection migrating(_url);
  MigratePostgresSchema(migrating);
}

std::unique_ptr<PostgresConnection> PostgresAccountStore::OpenConnection() const {
  auto connection = std::make_unique<PostgresConnection>(_url);
  connection->Prepare(kFind, "SELECT password_hash, data FROM accounts WHERE name = $1");
  connection->Prepare(kCreate,
                      "INSERT INTO accounts (name, password_hash, data, created_at, data_written_at)"
                      " VALUES ($1, $2, $3, extract(epoch FROM now())::bigint, extract(epoch FROM now())::bigint)"
                      " ON CONFLICT (name) DO NOTHING");
  connection->Prepare(kWriteData,
                      "UPDATE accounts SET data = $2, data_written_at = extract(epoch FROM now())::bigint"
                      " WHERE name = $1");
  return connection;
}

bool PostgresAccountStore::Create(const std::string& name, const std::string& passwordHash, const std::string& data) {
  return _queue.Submit(AccountWrite{AccountWrite::Kind::Create, name, passwordHash, data});
}

bool PostgresAccountStore::WriteData(const std::string& name, const std::string& data) {
  return _queue.Submit(AccountWrite{AccountWrite::Kind::WriteData, name, {}, data});
}

std::optional<StoredAccount> PostgresAccountStore::Find(const std::string& name) {
  auto connection = _connections.Acquire();
  try {
    const PostgresResult found = connection->RunPrepared(kFind, {name}, "cannot read an account from");
    if (found.Rows() == 0) {
      return std::nullopt;
    }
    return StoredAccount{found.Bytes(0, 0), found.Bytes(0, 1)};
  } catch (const StorageError&) {
    if (connection->Broken()) {
      connection.MarkBroken();
    }
    throw;
  }
}

std::vector<bool> PostgresAccountStore::CommitGroup(const std::vector<AccountWrite>& writes) {
  std::vector<PostgresConnection::PreparedCall> calls;
  calls.reserve(writes.size());
  for (const AccountWrite& write : writes) {
    if (write.kind == AccountWrite::Kind::Create) {
      calls.push_back({kCreate, {write.name, write.passwordHash, write.data}});
    } else {
      calls.push_back({kWriteData, {write.name, write.data}});
    }
  }
  auto connection = _connections.Acquire();
  try {
    const std::vector<PostgresResult> changed = connection->RunInOneTransaction(calls, "cannot write accounts to");
    std::vector<bool> results;
    results.reserve(changed.size());
    for (const PostgresResult& result : changed) {
      results.push_back(result.AffectedRows() == "1");
    }
    return results;
  } catch (const StorageError&) {
    if (connection->Broken()) {
      connection.MarkBroken();
    }
    throw;
  }
}

}  // namespace server
