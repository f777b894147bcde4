/*
 * Keeps devices and notifications in SQLite through statements prepared once and reused. Opening
 * the file creates the tables and converts an older token table before the first of those
 * statements is prepared. Each method then holds the file's lock from its first bind to its last
 * read, since the statements and the connection are shared between threads. A notification is
 * inserted with `delivered` 0, and `TakeDue` selects it once its time has come and sets it to 1.
 */
#include "server/push/push_store.h"

#include <string_view>

#include "server/push/push_credential.h"
#include "server/storage/sqlite_transaction.h"

namespace server {

namespace {

constexpr std::string_view kReading = "cannot read the push store";
constexpr std::string_view kWriting = "cannot write the push store";

// Runs on files that may already have these tables, hence IF NOT EXISTS. The index has the two
// columns compared for equality first and `send_at` last, which suits the range and the order of
// the `_due` query.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS push_device_tokens (player_id BLOB PRIMARY KEY, token_hash BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS push_notifications (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " player_id BLOB NOT NULL, text BLOB NOT NULL, send_at INTEGER NOT NULL, delivered INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS push_notifications_waiting ON push_notifications (player_id, delivered, send_at);";

// A file from before the tokens were hashed keeps them as they are in push_devices: they move over
// hashed, once, and the old table goes, its pages overwritten so that no token stays in the file.
void HashEarlierTokens(SqliteConnection& connection) {
  {
    SqliteStatement earlier(connection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'push_devices'");
    // Without the old table there is nothing to do, which is the case on every start after the
    // conversion.
    if (!earlier.Step(kReading)) return;
  }
  connection.Execute("PRAGMA secure_delete=ON", kWriting);
  // The copies and the drop share one transaction, so a stop halfway leaves the old table whole
  // and the next start repeats the work.
  SqliteTransaction transaction(connection, kWriting);
  {
    // Both statements live in this inner block so that they are gone before the drop: SQLite
    // refuses to drop a table while a read on it is open.
    SqliteStatement earlier(connection, "SELECT player_id, push_token FROM push_devices");
    SqliteStatement add(connection,
                        "INSERT INTO push_device_tokens (player_id, token_hash) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
    while (earlier.Step(kReading)) {
      add.Reset();
      // Binding and stepping are one expression, so the temporary hash still exists when the
      // statement runs. A player id already in the new table keeps its row.
      add.Bind(1, earlier.Bytes(0)).Bind(2, PushCredential::Hash(earlier.Bytes(1))).Step(kWriting);
    }
  }
  connection.Execute("DROP TABLE push_devices", kWriting);
  transaction.Commit();
}

// Hands the connection back so that the conversion can run inside the constructor's initializer
// list.
SqliteConnection& WithEarlierTokensHashed(SqliteConnection& connection) {
  HashEarlierTokens(connection);
  return connection;
}

}  // namespace

// The members are initialized in the order of their declaration, so `_file` must stay declared
// first and `_addDevice` next: its argument runs the conversion.
PushStore::PushStore(const std::filesystem::path& file)
    : _file(file, "push", kSchema),
      _addDevice(WithEarlierTokensHashed(_file.Connection()),
                 "INSERT INTO push_device_tokens (player_id, token_hash) VALUES (?1, ?2)"),
      _tokenHash(_file.Connection(), "SELECT token_hash FROM push_device_tokens WHERE player_id = ?1"),
      _addNotification(_file.Connection(),
                       "INSERT INTO push_notifications (player_id, text, send_at, delivered)"
                       " VALUES (?1, ?2, ?3, 0)"),
      _due(_file.Connection(),
           "SELECT id, text FROM push_notifications WHERE player_id = ?1 AND delivered = 0"
           " AND send_at <= ?2 ORDER BY send_at, id"),
      _markDelivered(_file.Connection(),
                     "UPDATE push_notifications SET delivered = 1 WHERE id = ?1") {}

void PushStore::AddDevice(const std::string& playerId, const std::string& pushToken) {
  const auto lock = _file.Lock();
  _addDevice.Reset();
  // A player id that is already registered breaks the primary key instead of having its hash
  // replaced.
  _addDevice.Bind(1, playerId).Bind(2, PushCredential::Hash(pushToken)).Step(kWriting);
  _addDevice.Reset();
}

bool PushStore::Owns(const std::string& pushToken, const std::string& playerId) {
  const auto lock = _file.Lock();
  _tokenHash.Reset();
  const bool known = _tokenHash.Bind(1, playerId).Step(kReading);
  // Copied before the reset below, which ends the row it is read from.
  const std::string storedHash = known ? _tokenHash.Bytes(0) : std::string();
  // A SELECT stopped at a row keeps its read transaction open until it is reset.
  _tokenHash.Reset();
  return known && PushCredential::Matches(pushToken, storedHash);
}

int64_t PushStore::AddNotification(const std::string& playerId, const std::string& text, int64_t sendAtUnixSeconds) {
  const auto lock = _file.Lock();
  _addNotification.Reset();
  _addNotification.Bind(1, playerId).Bind(2, text).Bind(3, sendAtUnixSeconds).Step(kWriting);
  _addNotification.Reset();
  // SQLite keeps this value per connection, so it must be read under the same lock as the insert,
  // or another thread's insert could change it.
  return sqlite3_last_insert_rowid(_file.Connection().Handle());
}

std::vector<DueNotification> PushStore::TakeDue(const std::string& playerId, int64_t nowUnixSeconds) {
  const auto lock = _file.Lock();
  SqliteTransaction transaction(_file.Connection(), kWriting);
  std::vector<DueNotification> due;
  _due.Reset();
  _due.Bind(1, playerId).Bind(2, nowUnixSeconds);
  while (_due.Step(kReading)) due.push_back({_due.Integer(0), _due.Bytes(1)});
  _due.Reset();
  for (const DueNotification& notification : due) {
    _markDelivered.Reset();
    _markDelivered.Bind(1, notification.id).Step(kWriting);
    _markDelivered.Reset();
  }
  // Committed before the list is returned, so nothing is handed out that is not yet marked.
  transaction.Commit();
  return due;
}

}  // namespace server
