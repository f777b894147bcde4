/*
 * Opens a small store's file for writing and runs its schema on every open, so that must accept
 * existing tables.
 */
#include "server/storage/sqlite_store_file.h"

#include <string>

namespace server {

SqliteStoreFile::SqliteStoreFile(const std::filesystem::path& file, std::string_view name, std::string_view schema)
    : _connection(file, SqliteConnection::Role::Writer) {
  _connection.Execute(std::string(schema), "cannot set up the " + std::string(name) + " store");
}

}  // namespace server
