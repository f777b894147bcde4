#include "engine/app/toml_line_key.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsBareKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A dotted key of bare and quoted parts at the start of `text`, joined without quotes or blanks;
// `rest` gets what follows it. Empty when `text` does not start with a key.
std::string ReadKey(std::string_view text, std::string_view& rest) {
  std::string key;
  size_t at = 0;
  while (true) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at >= text.size()) return {};
    const size_t start = at;
    if (text[at] == '"' || text[at] == '\'') {
      const size_t close = text.find(text[at], at + 1);
      if (close == std::string_view::npos) return {};
      key.append(text.substr(start + 1, close - start - 1));
      at = close + 1;
    } else {
      while (at < text.size() && IsBareKeyChar(text[at])) ++at;
      if (at == start) return {};
      key.append(text.substr(start, at - start));
    }
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at >= text.size() || text[at] != '.') break;
    key.push_back('.');
    ++at;
  }
  rest = text.substr(at);
  return key;
}

std::vector<std::string_view> Lines(std::string_view document) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= document.size()) {
    const size_t end = std::min(document.find('\n', start), document.size());
    lines.push_back(document.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The table a header line opens ("[a.b]" or "[[a.b]]"), or nothing when it is no header.
bool ReadHeader(std::string_view line, std::string& table) {
  if (line.empty() || line.front() != '[') return false;
  const bool arrayOfTables = line.starts_with("[[");
  std::string_view rest;
  std::string key = ReadKey(line.substr(arrayOfTables ? 2 : 1), rest);
  if (key.empty() || TrimBlanks(rest).substr(0, 1) != "]") return false;
  table = std::move(key);
  return true;
}

}  // namespace

std::string TomlKeyOfLine(std::string_view document, uint32_t line) {
  const std::vector<std::string_view> lines = Lines(document);
  if (line == 0 || line > lines.size()) return {};
  std::string pairKey;
  for (size_t index = line; index-- > 0;) {
    const std::string_view text = TrimBlanks(lines[index]);
    std::string table;
    if (ReadHeader(text, table)) {
      if (pairKey.empty()) return {};
      return table + "." + pairKey;
    }
    if (!pairKey.empty()) continue;
    std::string_view rest;
    std::string key = ReadKey(text, rest);
    if (!key.empty() && TrimBlanks(rest).starts_with('=')) pairKey = std::move(key);
  }
  return pairKey;
}

}  // namespace engine
