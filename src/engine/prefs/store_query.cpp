#include "engine/prefs/store_query.h"

#include <sqlite3.h>

#include "engine/prefs/store_connection.h"

namespace engine {

StoreQuery::StoreQuery(const StoreConnection& connection, const char* sql, std::string_view action) {
  if (sqlite3_prepare_v2(connection.Handle(), sql, -1, &_statement, nullptr) != SQLITE_OK) connection.Fail(action);
}

StoreQuery::~StoreQuery() { sqlite3_finalize(_statement); }

}  // namespace engine
