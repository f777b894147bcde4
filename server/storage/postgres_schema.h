#pragma once

#include "server/storage/postgres_connection.h"

namespace server {

// Brings the database's accounts schema up to the latest version in one transaction, its applied
// versions listed in schema_migrations. Holds an advisory lock meanwhile, so servers that start
// together migrate in turn. Throws StorageError, also when the database is at a version newer than
// this server knows.
void MigratePostgresSchema(PostgresConnection& connection);

}  // namespace server
