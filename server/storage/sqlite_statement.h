#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "server/storage/sqlite_connection.h"

namespace server {

// A prepared statement on one connection, used again and again: bind, step, reset. Texts are bound
// and read as byte strings (BLOBs), so any bytes come back exactly; numbers as integers.
class SqliteStatement {
 public:
  // Throws StorageError when the statement does not compile against the file's schema.
  SqliteStatement(SqliteConnection& connection, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters count from 1.
  SqliteStatement& Bind(int index, std::string_view bytes);
  SqliteStatement& Bind(int index, int64_t number);
  // True when a row is ready; false when the statement is done. Throws StorageError, naming `doing`.
  bool Step(std::string_view doing);
  std::string Bytes(int column) const;
  int64_t Integer(int column) const;
  // Rows changed by the last step of a write.
  int Changes() const;
  // Ready to bind and run again.
  void Reset();

 private:
  SqliteConnection& _connection;
  sqlite3_stmt* _statement = nullptr;
};

}  // namespace server
