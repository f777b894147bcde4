#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "server/storage/sqlite_statement.h"
#include "server/storage/sqlite_store_file.h"

namespace server {

struct DueNotification {
  int64_t id = 0;
  std::string text;
};

// The push service's devices and scheduled notifications in one SQLite file (push.sqlite in the
// data folder), each write committed with a full sync before it is answered, so nothing answered
// is lost when the server is killed. Thread-safe; writes are few, so one connection serves all.
class PushStore {
 public:
  explicit PushStore(const std::filesystem::path& file);

  // Keeps a hash of the token only.
  void AddDevice(const std::string& playerId, const std::string& pushToken);
  // The token is the one the device `playerId` registered with; false for an unknown player id.
  bool Owns(const std::string& pushToken, const std::string& playerId);
  int64_t AddNotification(const std::string& playerId, const std::string& text, int64_t sendAtUnixSeconds);
  // The device's notifications whose time has come, oldest first, marked delivered in the same
  // commit so that each is handed out once.
  std::vector<DueNotification> TakeDue(const std::string& playerId, int64_t nowUnixSeconds);

 private:
  SqliteStoreFile _file;
  SqliteStatement _addDevice;
  SqliteStatement _tokenHash;
  SqliteStatement _addNotification;
  SqliteStatement _due;
  SqliteStatement _markDelivered;
};

}  // namespace server
