#pragma once

#include <string_view>

struct sqlite3_stmt;

namespace engine {

class StoreConnection;

// A statement prepared on a store's connection for one use, and finalised with this object: for the
// checks and commands that the kept statements (StoreStatement) do not cover. Main thread only.
class StoreQuery {
 public:
  // Throws PreferenceStoreError "cannot <action> <file>: ..." when `sql` cannot be prepared.
  StoreQuery(const StoreConnection& connection, const char* sql, std::string_view action);
  ~StoreQuery();
  StoreQuery(const StoreQuery&) = delete;
  StoreQuery& operator=(const StoreQuery&) = delete;

  sqlite3_stmt* Get() const { return _statement; }

 private:
  sqlite3_stmt* _statement = nullptr;
};

}  // namespace engine
