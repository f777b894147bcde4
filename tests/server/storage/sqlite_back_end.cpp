/*
 * Gives the account-store tests their SQLite side. Each location owns a temporary folder; the
 * store is opened on that folder, while raw statements go through a short-lived connection of
 * their own to the accounts file in it, so they see and change the same data.
 */
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "server/storage/account_store.h"
#include "server/storage/store_back_end.h"
#include "support/temp_folder.h"

namespace storage_test {

namespace {

class SqliteLocation final : public StoreLocation {
 public:
  SqliteLocation() : _folder("account-store", test_support::TempFolder::Keep::IfTheTestFailed) {}

  std::unique_ptr<server::AccountStore> Open() override { return server::OpenAccountStore(_folder.Path(), ""); }

  void RunRaw(const std::string& sql) override {
    sqlite3* db = nullptr;
    const std::string file = (_folder / "accounts.sqlite").string();
    const int opened = sqlite3_open(file.c_str(), &db);
    char* error = nullptr;
    // If opening failed, nothing is run and the opening's error code goes on to the check below.
    const int ran = opened == SQLITE_OK ? sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) : opened;
    // The text is copied before the clean-up, because one source is freed by sqlite3_free and the
    // other belongs to the connection about to close.
    const std::string message = error != nullptr ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    sqlite3_close(db);
    if (ran != SQLITE_OK) {
      throw std::runtime_error("raw SQLite statements failed: " + message);
    }
  }

  std::string FirstVersionWithOneAccount() const override {
    return "CREATE TABLE accounts (name BLOB PRIMARY KEY, password_hash BLOB NOT NULL, data BLOB NOT NULL);"
           "INSERT INTO accounts VALUES (CAST('old' AS BLOB), CAST('hash-o' AS BLOB), CAST('o0' AS BLOB))";
  }

  std::string RefuseData(const std::string& text) const override {
    // ABORT undoes the refused statement and makes it fail, but leaves a surrounding transaction
    // open for the caller to roll back.
    return "CREATE TRIGGER refuse_data BEFORE UPDATE ON accounts WHEN NEW.data = CAST('" + text +
           "' AS BLOB) BEGIN SELECT RAISE(ABORT, 'refused'); END";
  }

  std::string MarkSchemaVersion(int version) const override {
    // user_version is a single number in the database header, so a new mark replaces the old one
    // and no table is needed.
    return "PRAGMA user_version=" + std::to_string(version);
  }

 private:
  test_support::TempFolder _folder;
};

}  // namespace

BackEnd SqliteBackEnd() {
  return {"SQLite", [] { return std::make_unique<SqliteLocation>(); }};
}

}  // namespace storage_test
