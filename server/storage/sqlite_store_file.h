#pragma once

#include <filesystem>
#include <mutex>
#include <string_view>

#include "server/storage/sqlite_connection.h"

namespace server {

// The SQLite file of a small store (games, push): one writing connection whose every commit syncs
// the log fully, so an answered write survives a kill of the server, with the store's tables
// created when missing. Its requests are few and small, so they take turns on this one connection
// (Lock) rather than keep a pool.
class SqliteStoreFile {
 public:
  // `schema` creates the tables and indexes when missing; `name` is how a failure to do so calls
  // the store ("games"). Throws StorageError naming the file.
  SqliteStoreFile(const std::filesystem::path& file, std::string_view name, std::string_view schema);

  SqliteConnection& Connection() { return _connection; }
  // Held for the whole of one request on the connection.
  [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(_mutex); }

 private:
  std::mutex _mutex;
  SqliteConnection _connection;
};

}  // namespace server
