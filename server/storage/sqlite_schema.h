#pragma once

#include "server/storage/sqlite_connection.h"

namespace server {

// Brings the file's accounts schema up to the latest version in one transaction (its version is the
// file's user_version). Throws StorageError when the file is damaged or was written by a newer
// server, whose schema this one does not know.
void MigrateSqliteSchema(SqliteConnection& writer);

}  // namespace server
