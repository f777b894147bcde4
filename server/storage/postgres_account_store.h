#pragma once

#include <memory>
#include <optional>
#include <string>

#include "server/storage/account_store.h"
#include "server/storage/connection_pool.h"
#include "server/storage/database_url.h"
#include "server/storage/postgres_connection.h"

namespace server {

// The accounts in a PostgreSQL database, over a small pool of connections with the statements
// prepared on each. Every write is one statement committed (synchronous_commit as the server has
// it, on by default) before it returns.
class PostgresAccountStore final : public AccountStore {
 public:
  // Connects and brings the schema up to date. Throws StorageError (never showing the password).
  explicit PostgresAccountStore(const std::string& url);

  bool Create(const std::string& name, const std::string& passwordHash, const std::string& data) override;
  std::optional<StoredAccount> Find(const std::string& name) override;
  bool WriteData(const std::string& name, const std::string& data) override;

 private:
  std::unique_ptr<PostgresConnection> OpenConnection() const;
  PostgresResult Run(const std::string& statement, std::initializer_list<std::string_view> parameters,
                     std::string_view doing);

  DatabaseUrl _url;
  ConnectionPool<PostgresConnection> _connections;
};

}  // namespace server
