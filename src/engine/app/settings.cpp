#include "engine/app/settings.h"

#include <spdlog/fmt/fmt.h>

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "engine/app/toml_line_key.h"

namespace engine {
namespace {

constexpr size_t kBool = 0;
constexpr size_t kInt = 1;
constexpr size_t kDouble = 2;
constexpr size_t kString = 3;
static_assert(std::is_same_v<std::variant_alternative_t<kBool, SettingValue>, bool>);
static_assert(std::is_same_v<std::variant_alternative_t<kInt, SettingValue>, int64_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kDouble, SettingValue>, double>);
static_assert(std::is_same_v<std::variant_alternative_t<kString, SettingValue>, std::string>);

constexpr std::string_view kEnvironmentPrefix = "PLUNKFIELD_";

const char* TypeName(size_t typeIndex) {
  static constexpr const char* kNames[] = {"boolean", "integer", "number", "string"};
  return kNames[typeIndex];
}

const char* TypeWithArticle(size_t typeIndex) {
  static constexpr const char* kNames[] = {"a boolean", "an integer", "a number", "a string"};
  return kNames[typeIndex];
}

bool IsKeySegmentChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

bool IsWellFormedKey(std::string_view key) {
  if (key.find('.') == std::string_view::npos) return false;
  size_t start = 0;
  while (true) {
    const size_t dot = std::min(key.find('.', start), key.size());
    const std::string_view segment = key.substr(start, dot - start);
    if (segment.empty() || !std::all_of(segment.begin(), segment.end(), IsKeySegmentChar)) return false;
    if (dot == key.size()) return true;
    start = dot + 1;
  }
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::optional<SettingValue> FromToml(const toml::node& node, size_t typeIndex) {
  switch (typeIndex) {
    case kBool:
      if (const auto* value = node.as_boolean()) return SettingValue(value->get());
      break;
    case kInt:
      if (const auto* value = node.as_integer()) return SettingValue(value->get());
      break;
    case kDouble:
      if (const auto* value = node.as_floating_point()) return SettingValue(value->get());
      if (const auto* value = node.as_integer()) return SettingValue(static_cast<double>(value->get()));
      break;
    case kString:
      if (const auto* value = node.as_string()) return SettingValue(value->get());
      break;
  }
  return std::nullopt;
}

template <typename T>
std::optional<SettingValue> FromCharsWhole(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end) return std::nullopt;
  return SettingValue(value);
}

std::optional<SettingValue> FromText(std::string_view text, size_t typeIndex) {
  switch (typeIndex) {
    case kBool:
      if (text == "true") return SettingValue(true);
      if (text == "false") return SettingValue(false);
      return std::nullopt;
    case kInt: return FromCharsWhole<int64_t>(text);
    case kDouble: return FromCharsWhole<double>(text);
    default: return SettingValue(std::string(text));
  }
}

std::string FormatValue(const SettingValue& value) {
  switch (value.index()) {
    case kBool: return std::get<bool>(value) ? "true" : "false";
    case kInt: return fmt::format("{}", std::get<int64_t>(value));
    case kDouble: {
      std::string text = fmt::format("{}", std::get<double>(value));
      if (text.find_first_of(".eEni") == std::string::npos) text += ".0";
      return text;
    }
    default: return fmt::format("\"{}\"", std::get<std::string>(value));
  }
}

std::string ReadWholeFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) throw SettingsError(fmt::format("{}: settings file not found", file.string()));
  if (std::filesystem::is_directory(status)) {
    throw SettingsError(fmt::format("{}: is a folder, not a settings file", file.string()));
  }
  std::ifstream in(file, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) throw SettingsError(fmt::format("{}: settings file cannot be read", file.string()));
  return content;
}

}  // namespace

const SettingValue& Settings::Entry::Current() const {
  if (environmentValue) return *environmentValue;
  if (fileValue) return *fileValue;
  return defaultValue;
}

std::string Settings::EnvironmentName(std::string_view key) {
  std::string name(kEnvironmentPrefix);
  for (char c : key) name.push_back(c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return name;
}

void Settings::Define(std::string key, SettingValue defaultValue, std::string description, bool secret) {
  if (!IsWellFormedKey(key)) throw std::logic_error(fmt::format("malformed setting key '{}'", key));
  if (_entries.contains(key)) throw std::logic_error(fmt::format("setting '{}' defined twice", key));
  for (const auto& [other, entry] : _entries) {
    if (StartsWith(other, key + ".") || StartsWith(key, other + ".")) {
      throw std::logic_error(fmt::format("setting '{}' cannot be both a value and a table beside '{}'", key, other));
    }
  }
  std::string environmentName = EnvironmentName(key);
  if (const auto clash = _keyByEnvironmentName.find(environmentName); clash != _keyByEnvironmentName.end()) {
    throw std::logic_error(fmt::format("settings '{}' and '{}' share {}", key, clash->second, environmentName));
  }
  _keyByEnvironmentName.emplace(std::move(environmentName), key);
  _entries.emplace(std::move(key), Entry{std::move(defaultValue), std::move(description), secret, {}, {}});
}

bool Settings::HoldsSecret(const std::string& key) const {
  if (key.empty()) return false;
  const auto entry = _entries.find(key);
  if (entry != _entries.end()) return entry->second.secret;
  const std::string prefix = key + ".";
  for (auto it = _entries.lower_bound(prefix); it != _entries.end() && StartsWith(it->first, prefix); ++it) {
    if (it->second.secret) return true;
  }
  return false;
}

bool Settings::HasKeysUnder(const std::string& prefix) const {
  const auto it = _entries.lower_bound(prefix);
  return it != _entries.end() && StartsWith(it->first, prefix);
}

void Settings::LoadFile(const std::filesystem::path& file) { LoadText(ReadWholeFile(file), file.string()); }

void Settings::LoadText(std::string_view document, const std::string& name) {
  toml::table root;
  try {
    root = toml::parse(document, name);
  } catch (const toml::parse_error& error) {
    const auto& where = error.source().begin;
    // The parser's description may quote the text it choked on.
    if (const std::string key = TomlKeyOfLine(document, where.line); HoldsSecret(key)) {
      throw SettingsError(fmt::format("{}:{}:{}: the value of '{}' is not valid TOML (not shown: it holds a secret)",
                                      name, where.line, where.column, key));
    }
    throw SettingsError(fmt::format("{}:{}:{}: {}", name, where.line, where.column, error.description()));
  }

  std::map<std::string, SettingValue> staged;
  // Tables nest to any depth; the walk keeps the dotted path of the table it is in.
  auto walk = [&](auto& self, const toml::table& table, const std::string& prefix) -> void {
    for (const auto& [tomlKey, node] : table) {
      const std::string path = prefix.empty() ? std::string(tomlKey.str()) : prefix + "." + std::string(tomlKey.str());
      if (const auto entry = _entries.find(path); entry != _entries.end()) {
        const size_t typeIndex = entry->second.defaultValue.index();
        std::optional<SettingValue> value = FromToml(node, typeIndex);
        if (!value) throw SettingsError(fmt::format("{}: '{}' must be {}", name, path, TypeWithArticle(typeIndex)));
        staged[path] = std::move(*value);
      } else if (node.is_table() && HasKeysUnder(path + ".")) {
        self(self, *node.as_table(), path);
      } else {
        throw SettingsError(fmt::format("{}: unknown setting '{}'", name, path));
      }
    }
  };
  walk(walk, root, "");

  for (auto& [key, value] : staged) _entries.find(key)->second.fileValue = std::move(value);
}

void Settings::LoadEnvironment(char** environment) {
  std::map<std::string, std::string> variables;
  for (char** entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || !StartsWith(text, kEnvironmentPrefix)) continue;
    variables.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  LoadEnvironment(variables);
}

void Settings::LoadEnvironment(const std::map<std::string, std::string>& environment) {
  std::map<std::string, SettingValue> staged;
  for (const auto& [variable, text] : environment) {
    const auto known = _keyByEnvironmentName.find(variable);
    if (known == _keyByEnvironmentName.end()) continue;
    const Entry& entry = _entries.find(known->second)->second;
    const size_t typeIndex = entry.defaultValue.index();
    std::optional<SettingValue> value = FromText(text, typeIndex);
    if (!value) {
      const std::string shown = entry.secret ? "its value" : fmt::format("'{}'", text);
      throw SettingsError(fmt::format("{}: {} is not {}", variable, shown, TypeWithArticle(typeIndex)));
    }
    staged[known->second] = std::move(*value);
  }
  for (auto& [key, value] : staged) _entries.find(key)->second.environmentValue = std::move(value);
}

const SettingValue& Settings::Value(std::string_view key, size_t typeIndex) const {
  const auto entry = _entries.find(key);
  if (entry == _entries.end()) throw std::logic_error(fmt::format("undefined setting '{}'", key));
  const size_t actual = entry->second.defaultValue.index();
  if (actual != typeIndex) {
    throw std::logic_error(fmt::format("setting '{}' is {}, not {}", key, TypeWithArticle(actual), TypeWithArticle(typeIndex)));
  }
  return entry->second.Current();
}

bool Settings::GetBool(std::string_view key) const { return std::get<bool>(Value(key, kBool)); }
int64_t Settings::GetInt(std::string_view key) const { return std::get<int64_t>(Value(key, kInt)); }
double Settings::GetDouble(std::string_view key) const { return std::get<double>(Value(key, kDouble)); }
const std::string& Settings::GetString(std::string_view key) const {
  return std::get<std::string>(Value(key, kString));
}

std::string Settings::Describe() const {
  std::string text;
  for (const auto& [key, entry] : _entries) {
    const std::string shown = entry.secret ? "(secret)" : FormatValue(entry.defaultValue);
    text += fmt::format("{} ({}, default {}, {})\n    {}\n", key, TypeName(entry.defaultValue.index()), shown,
                        EnvironmentName(key), entry.description);
  }
  return text;
}

std::filesystem::path DefaultSettingsFile(const std::map<std::string, std::string>& environment) {
  const auto variable = [&](const char* name) -> std::filesystem::path {
    const auto found = environment.find(name);
    return found == environment.end() ? std::filesystem::path() : std::filesystem::path(found->second);
  };
  // A relative XDG_CONFIG_HOME is invalid and must be ignored, as the XDG rules say.
  if (const auto config = variable("XDG_CONFIG_HOME"); config.is_absolute()) {
    return config / "plunkfield" / "config.toml";
  }
  if (const auto home = variable("HOME"); !home.empty()) return home / ".config" / "plunkfield" / "config.toml";
  throw SettingsError("cannot find the settings folder: neither XDG_CONFIG_HOME nor HOME is set");
}

std::filesystem::path DefaultSettingsFile() {
  std::map<std::string, std::string> environment;
  for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
    if (const char* value = std::getenv(name)) environment.emplace(name, value);
  }
  return DefaultSettingsFile(environment);
}

}  // namespace engine
