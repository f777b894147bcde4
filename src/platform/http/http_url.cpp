#include "platform/http/http_url.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/http/http_error.h"

namespace platform {
namespace {

constexpr std::string_view kScheme = "http://";

[[noreturn]] void Reject(std::string_view url, const std::string& why) {
  throw HttpError(HttpErrorKind::BadUrl, std::string(url), "not a usable plain-HTTP address: " + why);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) return false;
  }
  return true;
}

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

bool IsIpv6Char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

struct Authority {
  std::string host;
  std::optional<std::string_view> port;
};

// Splits "host[:port]" or "[v6][:port]".
Authority SplitAuthority(std::string_view url, std::string_view authority) {
  if (authority.find('@') != std::string_view::npos) Reject(url, "user info is not supported");
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) Reject(url, "an IPv6 host needs its closing ']'");
    const std::string_view host = authority.substr(1, close - 1);
    if (host.empty() || !std::ranges::all_of(host, IsIpv6Char)) Reject(url, "malformed IPv6 host");
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') Reject(url, "unexpected text after the IPv6 host");
    if (rest.empty()) return {std::string(host), std::nullopt};
    return {std::string(host), rest.substr(1)};
  }
  const size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  if (host.empty()) Reject(url, "no host");
  if (!std::ranges::all_of(host, IsHostChar)) Reject(url, "the host has characters a host name cannot have");
  if (colon == std::string_view::npos) return {std::string(host), std::nullopt};
  return {std::string(host), authority.substr(colon + 1)};
}

uint16_t ParsePort(std::string_view url, std::optional<std::string_view> given) {
  if (!given) return 80;
  const std::string_view text = *given;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) {
    Reject(url, "the port must be a number from 1 to 65535");
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

HttpUrl HttpUrl::Parse(std::string_view url) {
  if (std::ranges::any_of(url, [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; })) {
    Reject(url, "spaces and control characters are not allowed");
  }
  if (!StartsWithNoCase(url, kScheme)) {
    Reject(url, StartsWithNoCase(url, "https://") ? "https is not supported, only http" : "it must start with http://");
  }
  std::string_view rest = url.substr(kScheme.size());
  rest = rest.substr(0, rest.find('#'));
  const size_t targetStart = rest.find_first_of("/?");
  Authority split = SplitAuthority(url, rest.substr(0, targetStart));
  HttpUrl parsed;
  parsed.host = std::move(split.host);
  parsed.port = ParsePort(url, split.port);
  const std::string_view target = targetStart == std::string_view::npos ? std::string_view{} : rest.substr(targetStart);
  // A bare query ("http://host?x") still needs the root path in the request line.
  if (target.empty() || target.front() != '/') parsed.target.push_back('/');
  parsed.target.append(target);
  return parsed;
}

std::string HttpUrl::ServerRoot(std::string url) {
  Parse(url);
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace platform
