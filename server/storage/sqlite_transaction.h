#pragma once

#include <string_view>

#include "server/storage/sqlite_connection.h"

namespace server {

// One write transaction on a connection, begun IMMEDIATE so that it holds the write lock from the
// start (two writers on one file take turns instead of failing half-way). Rolled back unless
// committed, so a write that throws leaves nothing behind.
class SqliteTransaction {
 public:
  // Throws StorageError, naming `doing`, when the lock cannot be had.
  SqliteTransaction(SqliteConnection& connection, std::string_view doing);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  // Throws StorageError when the commit fails; the transaction is rolled back then.
  void Commit();

 private:
  SqliteConnection& _connection;
  std::string_view _doing;
  bool _open = true;
};

}  // namespace server
