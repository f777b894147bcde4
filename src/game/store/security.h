#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/store/security_constants.h"

namespace game {

// Hashes plain keys and reversibly scrambles values for the preference store. Texts are 16-bit
// characters; lengths and positions count them. Static members only: the routines are pure
// functions of their input and the process-wide constants. Use it only once main has started;
// configure at start-up, before any other thread uses the class; after that every routine may
// run on any thread.
class Security {
 public:
  // EncryptString makes a text this many characters longer.
  static constexpr size_t kScrambleOverhead = 3 * SecurityConstants::kLongValueFillerLength +
                                              4 * SecurityConstants::kShortValueFillerLength;

  // The 38-character stored key: the first 16 hex digits of the MD5 of `strToEncrypt` (as UTF-8),
  // the key filler, the last 16 digits.
  static std::u16string EncriptMD5(std::u16string_view strToEncrypt);

  // Seven passes of XOR then filler insertion at the middle; 48 characters longer than the input.
  static std::u16string EncryptString(std::u16string_view textToEncrypt);

  // Undoes EncryptString exactly. A text shorter than 48 characters cannot have come from it
  // (a damaged store): empty then. A longer altered text unscrambles into other text.
  static std::optional<std::u16string> DecriptString(std::u16string_view textToDecript);

  // Replaces the constants (the released defaults until then). Throws std::invalid_argument
  // naming the setting, and keeps the old constants, when `constants` breaks a rule.
  static void Configure(const SecurityConstants& constants);

 private:
  friend struct SecurityTestAccess;

  // 32 lowercase hex digits of the MD5 digest of the UTF-8 encoding of `strToEncrypt`.
  static std::u16string Md5Sum(std::u16string_view strToEncrypt);
  // XORs every character with _encriptionDataKey; its own inverse.
  static std::u16string EncryptDecrypt(std::u16string_view textToEncrypt);

  static int32_t _encriptionDataKey;
  static std::u16string _keyFiller;
  static std::u16string _longValueFiller;
  static std::u16string _shortValueFiller;
};

}  // namespace game
