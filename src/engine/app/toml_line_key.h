#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The dotted key of the key = value pair that line `line` (counted from 1) of a TOML document
// belongs to: the nearest line at or above it that starts a pair, under the last table header
// before that ("[security]" then "xor_key = 3x" gives "security.xor_key"). Empty when no pair starts
// there. A rough reading for error messages, not a parser: quoted key parts lose their quotes, and
// a line inside a multi-line string that looks like a pair counts as one. Pure; any thread.
std::string TomlKeyOfLine(std::string_view document, uint32_t line);

}  // namespace engine
