/*
 * Converts between UTF-8 and UTF-16 and checks UTF-8, with one strict decoder behind both the
 * check and the conversion. IsUtf8 and Utf8ToUtf16 walk the text through DecodeOne, which moves
 * the position on by at least one byte per call, so both loops end on any input. Ill-formed bytes
 * stop the check but become kReplacement in the conversion. Utf16ToUtf8 goes the other way and
 * joins surrogate pairs before AppendUtf8 writes them.
 */
#include "wire/utf.h"

#include <cstdint>
#include <optional>

namespace wire {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The allowed range of the second byte of a sequence depends on its lead byte; this is what rules
// out overlong forms, encoded surrogates and values above U+10FFFF.
struct LeadInfo {
  int length;          // whole sequence, 0 when the byte cannot start one
  uint8_t secondLow;   // allowed range of the second byte
  uint8_t secondHigh;
};

// ED has to be tested before the E1 to EF range that contains it, or encoded surrogates would
// pass. C0, C1 and F5 upwards match no line and get length 0, as do the continuation bytes 80 to
// BF.
LeadInfo Lead(uint8_t byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// Decodes one code point at `pos` and advances past it; nothing, and `pos` past the maximal
// ill-formed part, when the bytes there are not well-formed.
std::optional<char32_t> DecodeOne(std::string_view text, size_t& pos) {
  // The read is not checked, so `pos` must be inside the text on entry.
  const auto lead = static_cast<uint8_t>(text[pos++]);
  const LeadInfo info = Lead(lead);
  if (info.length == 1) return lead;
  if (info.length == 0) return std::nullopt;
  // Keeps the payload bits of the lead: E2 has length 3, the mask is 0xFF >> 4 = 0x0F, which
  // leaves 2. With 82 and AC the loop then makes 0x82 and 0x20AC.
  char32_t value = lead & (0xFF >> (info.length + 1));
  for (int i = 1; i < info.length; ++i) {
    if (pos >= text.size()) return std::nullopt;
    const auto byte = static_cast<uint8_t>(text[pos]);
    const uint8_t low = i == 1 ? info.secondLow : 0x80;
    const uint8_t high = i == 1 ? info.secondHigh : 0xBF;
    // `pos` stays on the offending byte, which the next call reads as a possible lead: E2 82 41
    // gives one U+FFFD and then "A".
    if (byte < low || byte > high) return std::nullopt;
    value = (value << 6) | (byte & 0x3F);
    ++pos;
  }
  return value;
}

void AppendUtf16(std::u16string& out, char32_t value) {
  if (value < 0x10000) {
    out.push_back(static_cast<char16_t>(value));
    return;
  }
  // U+1F600 leaves 0xF600 here, whose upper ten bits 0x3D give D83D and lower ten bits 0x200 give
  // DE00.
  value -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
}

void AppendUtf8(std::string& out, char32_t value) {
  if (value < 0x80) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (value >> 6)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (value >> 12)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (value >> 18)));
    out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool IsUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (!DecodeOne(text, pos)) return false;
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // One unit per byte is the upper bound: a 4-byte sequence makes only two units.
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) AppendUtf16(out, DecodeOne(utf8, pos).value_or(kReplacement));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  // Three bytes per unit is the worst case, since a pair makes four bytes from two units.
  out.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      const char32_t value = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      AppendUtf8(out, value);
      // Steps over the low half, which would otherwise be read as a lone surrogate.
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace wire
