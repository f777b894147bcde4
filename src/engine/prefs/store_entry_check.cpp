#include "engine/prefs/store_entry_check.h"

#include <sqlite3.h>

#include <spdlog/fmt/fmt.h>

#include <cstdint>
#include <string>
#include <utility>

#include "engine/prefs/store_connection.h"
#include "engine/prefs/store_query.h"

namespace engine {
namespace {

constexpr size_t kShownKeyCharacters = 8;

// Printable ASCII as it is, anything else as an escape, so any key can be shown and logged.
std::string Escaped(unsigned unit) {
  if (unit >= 0x20 && unit < 0x7F && unit != '"' && unit != '\\') return std::string(1, static_cast<char>(unit));
  return fmt::format("\\u{:04X}", unit);
}

// The key of the current row as far as it is shown.
std::string ShownKey(sqlite3_stmt* row) {
  std::string shown;
  // The type is asked first: reading the bytes of a number converts it, and its type is then lost.
  const bool blob = sqlite3_column_type(row, 0) == SQLITE_BLOB;
  const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(row, 0));
  const auto size = static_cast<size_t>(sqlite3_column_bytes(row, 0));
  const bool utf16 = blob && size % 2 == 0;
  const size_t characters = utf16 ? size / 2 : size;
  for (size_t i = 0; i < characters && i < kShownKeyCharacters; ++i) {
    shown += Escaped(utf16 ? bytes[2 * i] | (bytes[2 * i + 1] << 8) : bytes[i]);
  }
  return "\"" + shown + (characters > kShownKeyCharacters ? "...\"" : "\"");
}

// What is wrong with column `column` of the current row; empty when it is whole UTF-16 code units.
std::string Damage(sqlite3_stmt* row, int column) {
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_BLOB: {
      const int size = sqlite3_column_bytes(row, column);
      return size % 2 == 0 ? "" : fmt::format("an odd number of bytes ({})", size);
    }
    case SQLITE_TEXT: return "TEXT";
    case SQLITE_INTEGER: return "an INTEGER";
    case SQLITE_FLOAT: return "a REAL number";
    default: return "NULL";
  }
}

}  // namespace

void CheckEveryEntry(const StoreConnection& connection) {
  const StoreQuery rows(connection, "SELECT key, value FROM preferences", "read");
  int64_t rowNumber = 0;
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(rows.Get())) == SQLITE_ROW) {
    ++rowNumber;
    for (const auto& [column, part] : {std::pair{0, "key"}, std::pair{1, "value"}}) {
      const std::string damage = Damage(rows.Get(), column);
      if (damage.empty()) continue;
      throw PreferenceStoreError(fmt::format(
          "{} has a damaged entry: row {} in key order, key {}: its {} is {}, not UTF-16 code units",
          connection.File().string(), rowNumber, ShownKey(rows.Get()), part, damage));
    }
  }
  if ((result & 0xFF) == SQLITE_CORRUPT || (result & 0xFF) == SQLITE_NOTADB) connection.Reject("file is damaged or not a database");
  if (result != SQLITE_DONE) connection.Fail("read");
}

}  // namespace engine
