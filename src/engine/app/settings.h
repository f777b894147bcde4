#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using SettingValue = std::variant<bool, int64_t, double, std::string>;

// A settings file or environment variable that cannot be used; the message names the file or the
// variable and the key, and is fit to show the user as it is.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Typed settings with built-in defaults, overridden by a TOML file and then by environment
// variables. Keys are dotted lower-case paths ("security.xor_key"); a key's type is the type of its
// default. Environment values win over file values whatever order the two are loaded in.
// A failed load throws and leaves every value as it was. Values of secret keys appear in no
// message and no description. Not thread-safe: define and load at start-up, then read from any
// thread.
class Settings {
 public:
  // Throws std::logic_error for a malformed key, a key defined twice, or two keys that would share
  // one environment variable.
  void Define(std::string key, SettingValue defaultValue, std::string description, bool secret = false);

  // Reads `file` as TOML, as tables ([security] xor_key = 1) or dotted keys (security.xor_key = 1)
  // alike. A later file overrides an earlier one key by key. Throws SettingsError for a missing or
  // unreadable file, a syntax error (with line and column; on a secret's line without the parser's
  // words, which may quote the value), an unknown key or a value of the wrong type. An integer is
  // accepted for a number key; a fraction is not accepted for an integer key.
  void LoadFile(const std::filesystem::path& file);
  // The same for `text`, read as though it were the file `sourceName` (the name messages give).
  void LoadText(std::string_view text, const std::string& sourceName);

  // PLUNKFIELD_<KEY> in upper case with dots as underscores overrides a key; the text is read by
  // the key's type: "true"/"false", a decimal integer, a number, any text. Variables with the
  // prefix that match no key belong to other tools and are ignored. Throws SettingsError naming
  // the variable for a text that does not fit the key's type.
  void LoadEnvironment(char** environment);
  void LoadEnvironment(const std::map<std::string, std::string>& environment);

  // Throw std::logic_error for an undefined key or a getter of the wrong type: a programming error.
  bool GetBool(std::string_view key) const;
  int64_t GetInt(std::string_view key) const;
  double GetDouble(std::string_view key) const;
  const std::string& GetString(std::string_view key) const;

  // For --help: one entry per key in key order with its type, default (secrets as "(secret)"),
  // environment variable and description.
  std::string Describe() const;

  static std::string EnvironmentName(std::string_view key);

  // The same keys, defaults, descriptions and loaded values: what a failed load must leave as it was.
  bool operator==(const Settings& other) const = default;

 private:
  struct Entry {
    SettingValue defaultValue;
    std::string description;
    bool secret = false;
    std::optional<SettingValue> fileValue;
    std::optional<SettingValue> environmentValue;

    const SettingValue& Current() const;
    bool operator==(const Entry& other) const = default;
  };

  const SettingValue& Value(std::string_view key, size_t typeIndex) const;
  bool HasKeysUnder(const std::string& prefix) const;
  // A secret key, or a table with a secret key inside.
  bool HoldsSecret(const std::string& key) const;

  std::map<std::string, Entry, std::less<>> _entries;
  std::map<std::string, std::string, std::less<>> _keyByEnvironmentName;
};

// $XDG_CONFIG_HOME/plunkfield/config.toml, or ~/.config/plunkfield/config.toml when that variable
// is unset, empty or relative. Throws SettingsError when neither it nor HOME is usable.
std::filesystem::path DefaultSettingsFile();
std::filesystem::path DefaultSettingsFile(const std::map<std::string, std::string>& environment);

}  // namespace engine
