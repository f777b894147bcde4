#include "engine/prefs/store_schema.h"

#include <spdlog/fmt/fmt.h>

#include <string>
#include <vector>

#include "engine/prefs/store_connection.h"
#include "engine/prefs/store_entry_check.h"

namespace engine {
namespace {

// PRAGMA user_version of the current format; raise it with any change to the table.
constexpr long long kFormatVersion = 1;

// SQLite keeps this text in sqlite_schema exactly as given, so comparing it checks the shape.
constexpr const char* kCreateTable =
    "CREATE TABLE preferences(key BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";

bool PassesQuickCheck(const StoreConnection& connection) {
  return connection.QueryColumn("PRAGMA quick_check(1)") == std::vector<std::string>{"ok"};
}

long long FormatVersion(const StoreConnection& connection) {
  const std::vector<std::string> rows = connection.QueryColumn("PRAGMA user_version");
  return rows.size() == 1 ? std::stoll(rows[0]) : -1;
}

}  // namespace

StoreContents InspectStore(const StoreConnection& connection) {
  const bool intact = PassesQuickCheck(connection);
  const long long version = FormatVersion(connection);
  const std::vector<std::string> tables =
      connection.QueryColumn("SELECT sql FROM sqlite_schema ORDER BY name");
  const bool storeShape = version == kFormatVersion && tables == std::vector<std::string>{kCreateTable};
  if (!intact) {
    // A NULL where the table forbids one fails the check but leaves the entries readable: name it.
    if (storeShape) CheckEveryEntry(connection);
    connection.Reject("file is damaged or not a database");
  }
  if (version == 0 && tables.empty()) {
    return StoreContents::Empty;
  }
  if (version > kFormatVersion) {
    connection.Reject(fmt::format("format {} is newer than this version's {}", version, kFormatVersion));
  }
  if (version == 0) {
    connection.Reject("it is a database of another kind");
  }
  if (version != kFormatVersion) {
    connection.Reject(fmt::format("its format {} is unknown", version));
  }
  if (!storeShape) {
    connection.Reject("its table has the wrong shape");
  }
  // Checked once here, so a damaged entry stops the game before any of it runs instead of failing
  // the read of whichever part of the game reaches it first.
  CheckEveryEntry(connection);
  return StoreContents::CurrentFormat;
}

void CreateStoreSchema(const StoreConnection& connection) {
  connection.Execute(fmt::format("BEGIN IMMEDIATE; {}; PRAGMA user_version = {}; COMMIT",
                                 kCreateTable, kFormatVersion)
                         .c_str());
}

}  // namespace engine
