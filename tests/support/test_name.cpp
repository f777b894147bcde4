/*
 * Builds the name in one pass: letters and digits are copied, and anything else only marks that
 * the next one starts a word.
 */
#include "support/test_name.h"

namespace test_support {
namespace {

// ASCII only: a locale must not change a test's name.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAlphanumeric(char c) { return IsDigit(c) || IsLetter(c); }
char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string TestNameOf(std::string_view description) {
  std::string name;
  bool wordStarts = true;
  for (size_t i = 0; i < description.size(); ++i) {
    const char c = description[i];
    if (IsAlphanumeric(c)) {
      // In "0.5" the '.' marks a word start, so '5' after '0' gets a '_'; in "12" nothing does,
      // and the digits stay together.
      if (wordStarts && !name.empty() && IsDigit(name.back()) && IsDigit(c)) name += '_';
      name += wordStarts ? Capital(c) : c;
      wordStarts = false;
      continue;
    }
    // Right after a letter or digit wordStarts is false, so the '-' of "1-3" is a mere separator.
    const bool opensNumber = (c == '-' || c == '+') && wordStarts && i + 1 < description.size() &&
                             IsDigit(description[i + 1]);
    if (opensNumber) name += c == '-' ? "Minus" : "Plus";
    wordStarts = true;
  }
  return name.empty() ? "Empty" : name;
}

}  // namespace test_support
