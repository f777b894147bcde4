#pragma once

#include <string>
#include <string_view>

namespace wire {

// UTF-8 as Unicode defines it, read one way everywhere: text from files, packets, a damaged store
// or a request. Pure functions, any thread.

// Well-formed UTF-8: no stray continuation byte, no truncated sequence, no overlong form, no
// encoded surrogate, nothing above U+10FFFF. What a decoder of outside input refuses.
bool IsUtf8(std::string_view text);

// Conversions that never fail: bad input turns into U+FFFD, so any text can be shown and logged.
// Each maximal ill-formed part of the input (the cases IsUtf8 refuses) becomes one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

// Surrogate pairs become 4-byte sequences; a lone surrogate becomes U+FFFD (EF BF BD).
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace wire
