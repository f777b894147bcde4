#include "server/push/push_store.h"

#include <string_view>

namespace server {

namespace {

constexpr std::string_view kReading = "cannot read the push store";
constexpr std::string_view kWriting = "cannot write the push store";

SqliteConnection& WithSchema(SqliteConnection& connection) {
  connection.Execute(
      "CREATE TABLE IF NOT EXISTS push_devices (player_id BLOB PRIMARY KEY, push_token BLOB NOT NULL);"
      "CREATE TABLE IF NOT EXISTS push_notifications (id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " player_id BLOB NOT NULL, text BLOB NOT NULL, send_at INTEGER NOT NULL, delivered INTEGER NOT NULL);"
      "CREATE INDEX IF NOT EXISTS push_notifications_waiting ON push_notifications (player_id, delivered, send_at);",
      "cannot create the push store's tables");
  return connection;
}

}  // namespace

PushStore::PushStore(const std::filesystem::path& file)
    : _connection(file, SqliteConnection::Role::Writer),
      _addDevice(WithSchema(_connection), "INSERT INTO push_devices (player_id, push_token) VALUES (?1, ?2)"),
      _findPlayer(_connection, "SELECT 1 FROM push_devices WHERE player_id = ?1"),
      _findToken(_connection, "SELECT 1 FROM push_devices WHERE player_id = ?1 AND push_token = ?2"),
      _addNotification(_connection,
                       "INSERT INTO push_notifications (player_id, text, send_at, delivered)"
                       " VALUES (?1, ?2, CAST(CAST(?3 AS TEXT) AS INTEGER), 0)"),
      _due(_connection,
           "SELECT id, text FROM push_notifications WHERE player_id = ?1 AND delivered = 0"
           " AND send_at <= CAST(CAST(?2 AS TEXT) AS INTEGER) ORDER BY send_at, id"),
      _markDelivered(_connection,
                     "UPDATE push_notifications SET delivered = 1 WHERE id = CAST(CAST(?1 AS TEXT) AS INTEGER)") {}

void PushStore::AddDevice(const std::string& playerId, const std::string& pushToken) {
  const std::lock_guard lock(_mutex);
  _addDevice.Reset();
  _addDevice.Bind(1, playerId).Bind(2, pushToken).Step(kWriting);
  _addDevice.Reset();
}

bool PushStore::IsKnownPlayer(const std::string& playerId) {
  const std::lock_guard lock(_mutex);
  _findPlayer.Reset();
  const bool known = _findPlayer.Bind(1, playerId).Step(kReading);
  _findPlayer.Reset();
  return known;
}

int64_t PushStore::AddNotification(const std::string& playerId, const std::string& text, int64_t sendAtUnixSeconds) {
  const std::lock_guard lock(_mutex);
  _addNotification.Reset();
  _addNotification.Bind(1, playerId).Bind(2, text).Bind(3, std::to_string(sendAtUnixSeconds)).Step(kWriting);
  _addNotification.Reset();
  return sqlite3_last_insert_rowid(_connection.Handle());
}

std::vector<DueNotification> PushStore::TakeDue(const std::string& playerId, const std::string& pushToken,
                                                int64_t nowUnixSeconds) {
  const std::lock_guard lock(_mutex);
  _findToken.Reset();
  const bool owner = _findToken.Bind(1, playerId).Bind(2, pushToken).Step(kReading);
  _findToken.Reset();
  if (!owner) return {};
  _connection.Execute("BEGIN IMMEDIATE", kWriting);
  try {
    std::vector<DueNotification> due;
    _due.Reset();
    _due.Bind(1, playerId).Bind(2, std::to_string(nowUnixSeconds));
    while (_due.Step(kReading)) due.push_back({_due.Integer(0), _due.Bytes(1)});
    _due.Reset();
    for (const DueNotification& notification : due) {
      _markDelivered.Reset();
      _markDelivered.Bind(1, std::to_string(notification.id)).Step(kWriting);
      _markDelivered.Reset();
    }
    _connection.Execute("COMMIT", kWriting);
    return due;
  } catch (...) {
    sqlite3_exec(_connection.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace server
