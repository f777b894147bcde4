#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace server {

// How long a store call waits for a free connection before it fails, on either back end: an
// account request's longest wait for the store does not depend on which one holds the accounts.
inline constexpr std::chrono::milliseconds kStoreConnectionWait{5000};

struct StoredAccount {
  std::string passwordHash;
  std::string data;
};

// The accounts' durable storage. Thread-safe: called from several worker threads at once. Names,
// hashes and data texts are kept as the exact bytes given. Storage failures throw StorageError.
class AccountStore {
 public:
  virtual ~AccountStore() = default;
  // Adds the account; false (and nothing changed) when the name is taken. Durable on return.
  virtual bool Create(const std::string& name, const std::string& passwordHash, const std::string& data) = 0;
  virtual std::optional<StoredAccount> Find(const std::string& name) = 0;
  // Replaces the account's data; false when there is no such account. Durable on return.
  virtual bool WriteData(const std::string& name, const std::string& data) = 0;
};

// Opens the store the settings name: PostgreSQL when databaseUrl is not empty, else the SQLite file
// accounts.sqlite in dataFolder (created). Throws std::runtime_error with a clear message (never
// containing the URL's password).
std::unique_ptr<AccountStore> OpenAccountStore(const std::filesystem::path& dataFolder, const std::string& databaseUrl);

}  // namespace server
