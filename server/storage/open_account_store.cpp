#include <system_error>

#include "server/storage/account_store.h"
#include "server/storage/postgres_account_store.h"
#include "server/storage/sqlite_account_store.h"
#include "server/storage/storage_error.h"

namespace server {

std::unique_ptr<AccountStore> OpenAccountStore(const std::filesystem::path& dataFolder, const std::string& databaseUrl) {
  if (!databaseUrl.empty()) {
    return std::make_unique<PostgresAccountStore>(databaseUrl);
  }
  std::error_code error;
  std::filesystem::create_directories(dataFolder, error);
  if (error) {
    throw StorageError("cannot make the data folder " + dataFolder.string() + ": " + error.message());
  }
  return std::make_unique<SqliteAccountStore>(dataFolder / "accounts.sqlite");
}

}  // namespace server
