#include "engine/prefs/preference_store.h"

#include <sqlite3.h>

#include <string>

#include "engine/prefs/store_connection.h"
#include "engine/prefs/store_schema.h"
#include "engine/prefs/store_statement.h"

namespace engine {

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file) {
  auto connection = std::make_unique<StoreConnection>(file);
  const StoreContents contents = InspectStore(*connection);
  // From here on the file is known to be an empty database or a store of ours. Where a file system
  // cannot share WAL's index SQLite keeps the rollback journal, which is as durable with FULL.
  connection->Execute("PRAGMA synchronous = FULL; PRAGMA journal_mode = WAL");
  if (contents == StoreContents::Empty) {
    CreateStoreSchema(*connection);
  }
  connection->SetCheckpointOnClose(true);
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(connection)));
}

PreferenceStore::PreferenceStore(std::unique_ptr<StoreConnection> connection)
    : _connection(std::move(connection)),
      _find(std::make_unique<StoreStatement>(*_connection, "SELECT value FROM preferences WHERE key = ?1")),
      _contains(std::make_unique<StoreStatement>(*_connection, "SELECT key FROM preferences WHERE key = ?1")),
      _write(std::make_unique<StoreStatement>(
          *_connection, "INSERT OR REPLACE INTO preferences(key, value) VALUES (?1, ?2)")) {}

// Statements go before the connection they were prepared on (reverse member order).
PreferenceStore::~PreferenceStore() = default;

std::u16string PreferenceStore::GetString(const std::u16string& key,
                                          const std::u16string& defaultValue) const {
  return _find->Run({key}, "read").value_or(defaultValue);
}

bool PreferenceStore::HasKey(const std::u16string& key) const {
  return _contains->Run({key}, "read").has_value();
}

void PreferenceStore::SetString(const std::u16string& key, const std::u16string& value) {
  _write->Run({key, value}, "write to");
}

const std::filesystem::path& PreferenceStore::File() const { return _connection->File(); }

const std::filesystem::path& PreferenceStore::KeepOriginal() const {
  if (!_kept.empty()) return _kept;
  std::filesystem::path copy;
  for (int n = 1; copy.empty() || std::filesystem::exists(copy); ++n) {
    copy = File().string() + ".kept-" + std::to_string(n);
  }
  // VACUUM INTO writes a whole, consistent database, the WAL log's committed pages included.
  sqlite3_stmt* statement = nullptr;
  const std::string name = copy.string();
  const bool written =
      sqlite3_prepare_v2(_connection->Handle(), "VACUUM INTO ?1", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(statement, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_DONE;
  if (!written) {
    const PreferenceStoreError failure = _connection->Failure("keep a copy in " + name + " of");
    sqlite3_finalize(statement);
    throw failure;
  }
  sqlite3_finalize(statement);
  _kept = copy;
  return _kept;
}

}  // namespace engine
