#include "server/storage/sqlite_connection.h"

#include <chrono>

#include "server/storage/storage_error.h"

namespace server {

namespace {

// Another process (a second server on the same file, a backup) may hold the write lock briefly.
constexpr std::chrono::milliseconds kBusyWait{5000};

}  // namespace

SqliteConnection::SqliteConnection(const std::filesystem::path& file, Role role) : _file(file) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (role == Role::Writer ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(_file.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
    const std::string cause = _db != nullptr ? sqlite3_errmsg(_db) : "out of memory";
    sqlite3_close(_db);
    throw StorageError("cannot open the store " + _file.string() + ": " + cause);
  }
  sqlite3_extended_result_codes(_db, 1);
  sqlite3_busy_timeout(_db, static_cast<int>(kBusyWait.count()));
  try {
    if (role == Role::Writer) {
      // Each answered write must survive a power cut: the log is flushed on every commit.
      Execute("PRAGMA journal_mode=WAL", "cannot open the store");
      Execute("PRAGMA synchronous=FULL", "cannot open the store");
    } else {
      Execute("PRAGMA query_only=ON", "cannot open the store");
    }
  } catch (...) {
    sqlite3_close(_db);
    throw;
  }
}

SqliteConnection::~SqliteConnection() { sqlite3_close(_db); }

void SqliteConnection::Execute(const std::string& sql, std::string_view doing) {
  if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail(doing);
  }
}

void SqliteConnection::Fail(std::string_view doing) const {
  throw StorageError(std::string(doing) + " " + _file.string() + ": " + sqlite3_errmsg(_db));
}

}  // namespace server
