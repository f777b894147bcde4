#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace server {

// One connection to a store's SQLite file, set up for its role: the writer commits with a full
// fsync of the write-ahead log; a reader may only read, and never waits for the writer (WAL).
class SqliteConnection {
 public:
  enum class Role { Writer, Reader };

  // Throws StorageError naming the file when it cannot be opened or is not a database.
  SqliteConnection(const std::filesystem::path& file, Role role);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  sqlite3* Handle() const { return _db; }
  const std::filesystem::path& File() const { return _file; }
  // Runs statements without parameters (schema, transactions); throws StorageError.
  void Execute(const std::string& sql, std::string_view doing);
  // A StorageError naming the file, what was being done and SQLite's own account of the failure.
  [[noreturn]] void Fail(std::string_view doing) const;

 private:
  std::filesystem::path _file;
  sqlite3* _db = nullptr;
};

}  // namespace server
