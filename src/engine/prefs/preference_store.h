#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/preference_store_error.h"

namespace engine {

class StoreConnection;
class StoreStatement;

// The engine's persistent string key-value store: one SQLite file in the game's data folder.
//
// Keys and values are any 16-bit content (NUL, control characters, lone surrogates) and come back
// exactly: they are stored as blobs of UTF-16 code units, low byte first, so files move between
// machines. Every SetString is its own transaction with synchronous=FULL and is on disk when it
// returns; a crash or kill right after loses nothing.
//
// Journal: WAL. A commit then costs one sync of the log instead of the rollback journal's syncs of
// journal, database and folder, and a writer killed mid-write leaves a log tail that the next open
// simply ignores. The log and its index (<file>-wal, <file>-shm) sit beside the store; the data
// folder is local, which WAL's shared index needs.
//
// A file that is damaged, not a database, another kind of database or a newer format is reported
// and left byte for byte as it was: nothing is written to it before it has been checked. Every entry
// is checked at open, so a damaged one (a value that is not whole UTF-16 code units) refuses the
// store before the game reads anything, and no value that could not be read is ever overwritten.
// PRAGMA user_version holds the format version.
//
// Main thread only: the store and its kept statements have no locking of their own.
class PreferenceStore {
 public:
  // Opens or creates the store file (its folder is created if missing). A zero-byte file is an
  // empty database and becomes a new store. Throws PreferenceStoreError whose message names the
  // file and says what is wrong.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // The stored value, or `defaultValue` when the key is absent. Throws PreferenceStoreError naming
  // the file when the read fails (I/O error, damaged entry).
  std::u16string GetString(const std::u16string& key, const std::u16string& defaultValue) const;
  bool HasKey(const std::u16string& key) const;
  // Adds or replaces; durable before it returns. Throws PreferenceStoreError naming the file on
  // failure (disk full...), and the store keeps what it had.
  void SetString(const std::u16string& key, const std::u16string& value);
  const std::filesystem::path& File() const;
  // Keeps the store as it is now: the first call of an open store writes a consistent copy beside its
  // file, "<file>.kept-N" with the first N that is free, and returns its path; later calls return the
  // same path and write nothing. For a caller about to replace a value it could not make sense of.
  // Throws PreferenceStoreError naming the copy when it cannot be written.
  const std::filesystem::path& KeepOriginal() const;

 private:
  explicit PreferenceStore(std::unique_ptr<StoreConnection> connection);

  std::unique_ptr<StoreConnection> _connection;
  std::unique_ptr<StoreStatement> _find;
  std::unique_ptr<StoreStatement> _contains;
  std::unique_ptr<StoreStatement> _write;
  mutable std::filesystem::path _kept;  // empty until KeepOriginal wrote the copy
};

}  // namespace engine
