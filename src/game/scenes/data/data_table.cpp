#include "game/scenes/data/data_table.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "game/scenes/data/scene_data_error.h"

namespace game {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<double> NumberOf(const toml::node& node) {
  if (const auto* f = node.as_floating_point()) return f->get();
  if (const auto* i = node.as_integer()) return static_cast<double>(i->get());
  return std::nullopt;
}

std::string RangeText(double min, double max) { return fmt::format("from {} to {}", min, max); }

float CheckedFloat(const DataTable& table, const std::string& key, const toml::node& node, float min, float max) {
  const auto value = NumberOf(node);
  if (!value || !std::isfinite(*value) || *value < min || *value > max) {
    table.Fail(key, "must be a number " + RangeText(min, max));
  }
  return static_cast<float>(*value);
}

int32_t CheckedInt(const DataTable& table, const std::string& key, const toml::node& node, int32_t min, int32_t max) {
  const auto* value = node.as_integer();
  if (!value || value->get() < min || value->get() > max) table.Fail(key, "must be an integer " + RangeText(min, max));
  return static_cast<int32_t>(value->get());
}

std::string CheckedString(const DataTable& table, const std::string& key, const toml::node& node) {
  const auto* value = node.as_string();
  if (!value || value->get().empty()) table.Fail(key, "must be a non-empty text");
  return value->get();
}

std::string ReadWholeFile(const std::filesystem::path& file) {
  // A folder opens as a stream that reads as empty, which would blame its first key instead.
  std::error_code ignored;
  if (std::filesystem::is_directory(file, ignored)) {
    throw SceneDataError(fmt::format("{}: is a folder, not a data file", file.string()));
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneDataError(fmt::format("{}: cannot be opened", file.string()));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw SceneDataError(fmt::format("{}: cannot be read", file.string()));
  return text.str();
}

}  // namespace

std::optional<engine::Color> ParseHexColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  uint8_t bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i / 2] = static_cast<uint8_t>(high * 16 + low);
  }
  return engine::Color::FromRgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

DataTable::DataTable(std::shared_ptr<const toml::table> document, const toml::table& table,
                     std::shared_ptr<const std::string> file, std::string path)
    : _document(std::move(document)), _table(&table), _file(std::move(file)), _path(std::move(path)) {}

std::string DataTable::PathOf(std::string_view key) const {
  return _path.empty() ? std::string(key) : fmt::format("{}.{}", _path, key);
}

void DataTable::Fail(std::string_view key, std::string_view problem) const {
  throw SceneDataError(fmt::format("{}: '{}' {}", *_file, PathOf(key), problem));
}

const toml::node& DataTable::Require(std::string_view key) {
  const toml::node* node = _table->get(key);
  if (!node) Fail(key, "is missing");
  _read.emplace(key);
  return *node;
}

float DataTable::Float(std::string_view key, float min, float max) {
  return CheckedFloat(*this, std::string(key), Require(key), min, max);
}

int32_t DataTable::Int(std::string_view key, int32_t min, int32_t max) {
  return CheckedInt(*this, std::string(key), Require(key), min, max);
}

bool DataTable::Bool(std::string_view key) {
  const auto* value = Require(key).as_boolean();
  if (!value) Fail(key, "must be true or false");
  return value->get();
}

std::string DataTable::String(std::string_view key) { return CheckedString(*this, std::string(key), Require(key)); }

engine::Color DataTable::Color(std::string_view key) {
  const auto* text = Require(key).as_string();
  const auto color = text ? ParseHexColor(text->get()) : std::nullopt;
  if (!color) Fail(key, "must be a colour text \"#RRGGBB\" or \"#RRGGBBAA\"");
  return *color;
}

engine::Vec2 DataTable::Vec2(std::string_view key, float min, float max) {
  const std::vector<float> pair = Floats(key, min, max, 2, 2);
  return {pair[0], pair[1]};
}

template <class Read>
auto DataTable::Array(std::string_view key, size_t minCount, size_t maxCount, std::string_view what, Read read)
    -> std::vector<decltype(read(std::string(), std::declval<const toml::node&>()))> {
  const auto* array = Require(key).as_array();
  const std::string countText =
      minCount == maxCount ? fmt::format("{}", minCount) : fmt::format("{} to {}", minCount, maxCount);
  if (!array || array->size() < minCount || array->size() > maxCount) {
    Fail(key, fmt::format("must be an array of {} {}", countText, what));
  }
  std::vector<decltype(read(std::string(), std::declval<const toml::node&>()))> values;
  for (size_t i = 0; i < array->size(); ++i) values.push_back(read(fmt::format("{}[{}]", key, i), *array->get(i)));
  return values;
}

std::vector<float> DataTable::Floats(std::string_view key, float min, float max, size_t minCount, size_t maxCount) {
  return Array(key, minCount, maxCount, "numbers " + RangeText(min, max),
               [&](const std::string& k, const toml::node& n) { return CheckedFloat(*this, k, n, min, max); });
}

std::vector<int32_t> DataTable::Ints(std::string_view key, int32_t min, int32_t max, size_t minCount, size_t maxCount) {
  return Array(key, minCount, maxCount, "integers " + RangeText(min, max),
               [&](const std::string& k, const toml::node& n) { return CheckedInt(*this, k, n, min, max); });
}

std::vector<std::string> DataTable::Strings(std::string_view key, size_t minCount, size_t maxCount) {
  return Array(key, minCount, maxCount, "non-empty texts",
               [&](const std::string& k, const toml::node& n) { return CheckedString(*this, k, n); });
}

DataTable DataTable::Table(std::string_view key) {
  const auto* table = Require(key).as_table();
  if (!table) Fail(key, "must be a table");
  return DataTable(_document, *table, _file, PathOf(key));
}

std::vector<DataTable> DataTable::Tables(std::string_view key, size_t minCount, size_t maxCount) {
  return Array(key, minCount, maxCount, "tables", [&](const std::string& k, const toml::node& n) {
    const auto* table = n.as_table();
    if (!table) Fail(k, "must be a table");
    return DataTable(_document, *table, _file, PathOf(k));
  });
}

void DataTable::Finish() const {
  for (const auto& [key, node] : *_table) {
    if (!_read.contains(key.str())) Fail(key.str(), "is not a known key");
  }
}

DataFile DataFile::Load(const std::filesystem::path& file) { return Parse(ReadWholeFile(file), file.string()); }

DataFile DataFile::Parse(std::string_view text, std::string name) {
  auto sharedName = std::make_shared<const std::string>(std::move(name));
  try {
    return DataFile(std::make_shared<const toml::table>(toml::parse(text, *sharedName)), sharedName);
  } catch (const toml::parse_error& error) {
    const auto& where = error.source().begin;
    throw SceneDataError(fmt::format("{}:{}:{}: {}", *sharedName, where.line, where.column, error.description()));
  }
}

DataTable DataFile::Root() const { return DataTable(_root, *_root, _name, ""); }

}  // namespace game
