#include "engine/prefs/preference_store.h"

#include <spdlog/fmt/fmt.h>
#include <sqlite3.h>

#include <string>

#include "engine/prefs/store_connection.h"
#include "engine/prefs/store_query.h"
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
  std::error_code error;
  for (int n = 1; !error && (copy.empty() || std::filesystem::exists(copy, error)); ++n) {
    copy = File().string() + ".kept-" + std::to_string(n);
  }
  const std::string action = "keep a copy in " + copy.string() + " of";
  if (error) throw PreferenceStoreError(fmt::format("cannot {} {}: {}", action, File().string(), error.message()));
  // VACUUM INTO writes a whole, consistent database, the WAL log's committed pages included.
  const StoreQuery vacuum(*_connection, "VACUUM INTO ?1", action);
  const std::string name = copy.string();
  if (sqlite3_bind_text(vacuum.Get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_step(vacuum.Get()) != SQLITE_DONE) {
    _connection->Fail(action);
  }
  _kept = copy;
  return _kept;
}

}  // namespace engine
