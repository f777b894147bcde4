/*
 * Ties a write transaction to a scope: _open stays true until COMMIT succeeds, so a failed commit
 * or an exception ends in a rollback.
 */
#include "server/storage/sqlite_transaction.h"

namespace server {

SqliteTransaction::SqliteTransaction(SqliteConnection& connection, std::string_view doing)
    : _connection(connection), _doing(doing) {
  _connection.Execute("BEGIN IMMEDIATE", _doing);
}

SqliteTransaction::~SqliteTransaction() {
  if (_open) sqlite3_exec(_connection.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit() {
  _connection.Execute("COMMIT", _doing);
  _open = false;
}

}  // namespace server
