/*
 * Runs one compiled statement repeatedly and turns SQLite's error codes into StorageError through
 * the connection, which must outlive it. A use goes Reset, Bind, Step, then column reads while the
 * row is current.
 */
#include "server/storage/sqlite_statement.h"

#include "server/storage/storage_error.h"

namespace server {

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string_view sql) : _connection(connection) {
  if (sqlite3_prepare_v3(_connection.Handle(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &_statement, nullptr) != SQLITE_OK) {
    _connection.Fail("cannot prepare a statement on");
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(_statement); }

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's may go at once. A blob never
// equals a text in SQLite, so a name stored this way is found only by a blob.
SqliteStatement& SqliteStatement::Bind(int index, std::string_view bytes) {
  // An empty blob needs zeroblob: a blob bound from a null pointer would be NULL.
  const int result = bytes.empty() ? sqlite3_bind_zeroblob(_statement, index, 0)
                                   : sqlite3_bind_blob(_statement, index, bytes.data(),
                                                       static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  if (result != SQLITE_OK) {
    _connection.Fail("cannot bind a value on");
  }
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t number) {
  if (sqlite3_bind_int64(_statement, index, number) != SQLITE_OK) {
    _connection.Fail("cannot bind a value on");
  }
  return *this;
}

bool SqliteStatement::Step(std::string_view doing) {
  const int result = sqlite3_step(_statement);
  if (result == SQLITE_ROW) {
    return true;
  }
  if (result == SQLITE_DONE) {
    return false;
  }
  _connection.Fail(doing);
}

// Both NULL and an empty blob give a null pointer, and so an empty string.
std::string SqliteStatement::Bytes(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_statement, column));
  const int size = sqlite3_column_bytes(_statement, column);
  return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
}

int64_t SqliteStatement::Integer(int column) const { return sqlite3_column_int64(_statement, column); }

// The count belongs to the connection, so read it before another write runs there.
int SqliteStatement::Changes() const { return sqlite3_changes(_connection.Handle()); }

// Clearing sets the parameters to NULL, so no value carries over from the previous use.
void SqliteStatement::Reset() {
  sqlite3_reset(_statement);
  sqlite3_clear_bindings(_statement);
}

}  // namespace server
