#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "engine/core/vectors.h"
#include "engine/render/color.h"

namespace game {

// "#RRGGBB" or "#RRGGBBAA"; empty when the text is neither.
std::optional<engine::Color> ParseHexColor(std::string_view text);

// One table of a TOML data file, read with every key checked. Every getter takes a required key:
// a missing key, a value of the wrong type or outside its range throws SceneDataError naming the
// file and the dotted key; Finish() throws for a key that no getter read (a typo, or a value the
// game does not know). A child table keeps the file, its path and the parsed document alive.
// Not thread-safe.
class DataTable {
 public:
  DataTable(std::shared_ptr<const toml::table> document, const toml::table& table,
            std::shared_ptr<const std::string> file, std::string path);

  float Float(std::string_view key, float min, float max);
  int32_t Int(std::string_view key, int32_t min, int32_t max);
  bool Bool(std::string_view key);
  // Non-empty text.
  std::string String(std::string_view key);
  // "#RRGGBB" or "#RRGGBBAA".
  engine::Color Color(std::string_view key);
  // [x, y], each within min..max.
  engine::Vec2 Vec2(std::string_view key, float min, float max);
  std::vector<float> Floats(std::string_view key, float min, float max, size_t minCount, size_t maxCount);
  std::vector<int32_t> Ints(std::string_view key, int32_t min, int32_t max, size_t minCount, size_t maxCount);
  std::vector<std::string> Strings(std::string_view key, size_t minCount, size_t maxCount);
  DataTable Table(std::string_view key);
  // An array of tables ([[key]] in TOML).
  std::vector<DataTable> Tables(std::string_view key, size_t minCount, size_t maxCount);

  // Throws for the first key of this table that nothing read.
  void Finish() const;
  // Throws SceneDataError for `key` of this table with `problem` ("must be ...").
  [[noreturn]] void Fail(std::string_view key, std::string_view problem) const;

  const std::string& File() const { return *_file; }
  // The dotted path of `key` in this table.
  std::string PathOf(std::string_view key) const;

 private:
  const toml::node& Require(std::string_view key);
  // The array under `key` with `read(elementKey, node)` applied to each element.
  template <class Read>
  auto Array(std::string_view key, size_t minCount, size_t maxCount, std::string_view what, Read read)
      -> std::vector<decltype(read(std::string(), std::declval<const toml::node&>()))>;

  std::shared_ptr<const toml::table> _document;
  const toml::table* _table;
  std::shared_ptr<const std::string> _file;
  std::string _path;
  std::set<std::string, std::less<>> _read;
};

// A parsed data file and its root table.
class DataFile {
 public:
  // Throws SceneDataError naming the file for a missing or unreadable file and, with line and column,
  // for a syntax error.
  static DataFile Load(const std::filesystem::path& file);
  // Parses `text` as though it were the file `name` (tests, tools).
  static DataFile Parse(std::string_view text, std::string name);

  DataTable Root() const;

 private:
  DataFile(std::shared_ptr<const toml::table> root, std::shared_ptr<const std::string> name)
      : _root(std::move(root)), _name(std::move(name)) {}

  std::shared_ptr<const toml::table> _root;
  std::shared_ptr<const std::string> _name;
};

}  // namespace game
