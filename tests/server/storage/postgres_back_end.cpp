/*
 * Gives the account-store tests their PostgreSQL side. The factory makes a location, whose
 * constructor creates a database in the shared cluster, and the opened store and the raw
 * statements both address that database by its kept name.
 */
#include <memory>
#include <string>

#include "server/storage/account_store.h"
#include "server/storage/store_back_end.h"
#include "support/postgres_cluster.h"

namespace storage_test {

namespace {

// One cluster for the whole test program, started when a test first needs it; each location is a
// database of its own in it.
test_support::PostgresCluster& SharedCluster() {
  static test_support::PostgresCluster cluster;
  return cluster;
}

class PostgresLocation final : public StoreLocation {
 public:
  PostgresLocation() : _database(SharedCluster().CreateDatabase()) {}

  std::unique_ptr<server::AccountStore> Open() override {
    // The first argument is a data folder in the SQLite counterpart; here the URL picks the
    // database, so every opening reaches the same accounts.
    return server::OpenAccountStore("unused-by-postgres", SharedCluster().Url(_database));
  }

  void RunRaw(const std::string& sql) override { SharedCluster().RunSql(_database, sql); }

  std::string FirstVersionWithOneAccount() const override {
    return "CREATE TABLE accounts (name BYTEA PRIMARY KEY, password_hash BYTEA NOT NULL, data BYTEA NOT NULL);"
           "INSERT INTO accounts VALUES ('old'::bytea, 'hash-o'::bytea, 'o0'::bytea)";
  }

  std::string RefuseData(const std::string& text) const override {
    // The text is pasted in unescaped, so it must hold no quote. PostgreSQL also checks the rows
    // already there, so this statement itself fails if one holds the text.
    return "ALTER TABLE accounts ADD CONSTRAINT refuse_data CHECK (data <> '" + text + "'::bytea)";
  }

  std::string MarkSchemaVersion(int version) const override {
    return "CREATE TABLE IF NOT EXISTS schema_migrations"
           " (version INTEGER PRIMARY KEY, applied_at TIMESTAMPTZ NOT NULL DEFAULT now());"
           "INSERT INTO schema_migrations (version) VALUES (" +
           std::to_string(version) + ")";
  }

 private:
  std::string _database;
};

}  // namespace

BackEnd PostgresBackEnd() {
  return {"PostgreSQL", []() -> std::unique_ptr<StoreLocation> {
            // Asked before the location is built, because its constructor already needs a running
            // cluster.
            if (!test_support::PostgresCluster::BinaryFolder()) {
              return nullptr;
            }
            return std::make_unique<PostgresLocation>();
          }};
}

}  // namespace storage_test
