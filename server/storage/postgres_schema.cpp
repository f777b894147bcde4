#include "server/storage/postgres_schema.h"

#include <string>

#include "server/storage/account_schema.h"
#include "server/storage/storage_error.h"

namespace server {

namespace {

constexpr std::string_view kMigrating = "cannot bring the accounts schema up to date in";

void ApplyMissingSteps(PostgresConnection& connection) {
  // Released with the transaction; taken before anything else, since CREATE TABLE IF NOT EXISTS
  // itself is not safe against a second server doing the same.
  connection.Run("SELECT pg_advisory_xact_lock(hashtext('plunkfield accounts schema'))", {}, kMigrating);
  connection.Run(
      "CREATE TABLE IF NOT EXISTS schema_migrations"
      " (version INTEGER PRIMARY KEY, applied_at TIMESTAMPTZ NOT NULL DEFAULT now())",
      {}, kMigrating);
  const PostgresResult applied =
      connection.Run("SELECT COALESCE(MAX(version), 0)::text FROM schema_migrations", {}, kMigrating);
  const int version = std::stoi(applied.Bytes(0, 0));
  if (version > LatestAccountSchemaVersion()) {
    throw StorageError("the accounts database has schema version " + std::to_string(version) +
                       ", newer than this server's " + std::to_string(LatestAccountSchemaVersion()) +
                       ": it needs a newer plunkfield-server");
  }
  for (const AccountSchemaStep& step : AccountSchemaSteps()) {
    if (step.version > version) {
      connection.Run(std::string(step.postgres), {}, kMigrating);
      const std::string stepVersion = std::to_string(step.version);
      connection.Run("INSERT INTO schema_migrations (version) VALUES ($1::text::integer)", {stepVersion}, kMigrating);
    }
  }
}

}  // namespace

void MigratePostgresSchema(PostgresConnection& connection) {
  connection.Run("BEGIN", {}, kMigrating);
  try {
    ApplyMissingSteps(connection);
    connection.Run("COMMIT", {}, kMigrating);
  } catch (...) {
    if (!connection.Broken()) {
      try {
        connection.Run("ROLLBACK", {}, kMigrating);
      } catch (const StorageError&) {
        // The first error says what went wrong; the connection is dropped all the same.
      }
    }
    throw;
  }
}

}  // namespace server
