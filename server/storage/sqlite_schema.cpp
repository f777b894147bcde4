/*
 * Migrates a store by comparing the file's user_version with the known steps, running the later
 * ones and recording each number. A step that fails takes the earlier ones and their numbers back
 * with it.
 */
#include "server/storage/sqlite_schema.h"

#include <string>

#include "server/storage/account_schema.h"
#include "server/storage/sqlite_statement.h"
#include "server/storage/sqlite_transaction.h"
#include "server/storage/storage_error.h"

namespace server {

namespace {

constexpr std::string_view kMigrating = "cannot bring the accounts schema up to date in";

int SchemaVersion(SqliteConnection& writer) {
  SqliteStatement version(writer, "PRAGMA user_version");
  version.Step(kMigrating);
  return static_cast<int>(version.Integer(0));
}

void ApplyMissingSteps(SqliteConnection& writer) {
  const int version = SchemaVersion(writer);
  if (version > LatestAccountSchemaVersion()) {
    throw StorageError("the account store " + writer.File().string() + " has schema version " +
                       std::to_string(version) + ", newer than this server's " +
                       std::to_string(LatestAccountSchemaVersion()) + ": it needs a newer plunkfield-server");
  }
  // At version 2 with steps 1 to 4, steps 3 and 4 run. The last one run leaves its number, so the
  // list must ascend.
  for (const AccountSchemaStep& step : AccountSchemaSteps()) {
    if (step.version > version) {
      writer.Execute(std::string(step.sqlite), kMigrating);
      writer.Execute("PRAGMA user_version=" + std::to_string(step.version), kMigrating);
    }
  }
}

}  // namespace

void MigrateSqliteSchema(SqliteConnection& writer) {
  // The transaction holds the write lock from the start, so two servers starting on one file
  // migrate in turn.
  SqliteTransaction transaction(writer, kMigrating);
  // Reads the version under the lock, so a server that waited sees the other's finished work.
  ApplyMissingSteps(writer);
  transaction.Commit();
}

}  // namespace server
