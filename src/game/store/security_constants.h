#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Setting keys of the scrambler's constants.
inline constexpr std::string_view kXorKeySetting = "security.xor_key";
inline constexpr std::string_view kKeyFillerSetting = "security.key_filler";
inline constexpr std::string_view kLongValueFillerSetting = "security.long_value_filler";
inline constexpr std::string_view kShortValueFillerSetting = "security.short_value_filler";

// The four constants every stored key and value depends on. Changing any of them makes every
// store written before unreadable, so the defaults are fixed for all time.
struct SecurityConstants {
  static constexpr size_t kKeyFillerLength = 6;
  static constexpr size_t kLongValueFillerLength = 8;
  static constexpr size_t kShortValueFillerLength = 6;

  int32_t xorKey = 0;                // 1 to 255: only the low byte of a character changes
  std::u16string keyFiller;          // 6 characters, each below 256
  std::u16string longValueFiller;    // 8 characters, each below 256
  std::u16string shortValueFiller;   // 6 characters, each below 256

  // The released constants; the one place they are written down.
  static SecurityConstants Defaults();

  // Throws std::invalid_argument naming the setting that breaks a rule above, never its value.
  void Validate() const;
  static void CheckXorKey(int64_t key);
};

}  // namespace game
