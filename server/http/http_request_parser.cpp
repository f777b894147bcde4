/*
 * Works as a resumable state machine: Parse cuts the buffer into lines, gives them to
 * ParseRequestLine and then ParseHeaderLine, and after the blank line waits for _bodyLength bytes.
 * Positions are kept as offsets from the start of the buffer, so it may be reallocated between
 * calls, but nothing may be dropped from its front until the request is complete. A failure is
 * final, and one parser reads one request, as nothing resets its state.
 */
#include "server/http/http_request_parser.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "server/http/request_target.h"

namespace server {
namespace {

bool IsTokenChar(unsigned char c) {
  static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         kSymbols.find(static_cast<char>(c)) != std::string_view::npos;
}

// Empty text is no token, and neither space nor colon is a token character, so both ": x" and
// "Content-Length : 5" are refused as header lines.
bool IsToken(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return IsTokenChar(static_cast<unsigned char>(c)); });
}

// Field values may hold any byte but control characters other than tab.
bool IsFieldValue(std::string_view text) {
  return std::ranges::none_of(text, [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7f;
  });
}

std::string_view TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  // Blank text must leave here, because substr throws when given npos as its start.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string ToLower(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  return lower;
}

// Accepts digits alone: from_chars takes no sign or leading space for an unsigned value, and the
// end check refuses leftovers, as in "5, 5" or "0x10".
std::optional<size_t> ParseLength(std::string_view text) {
  size_t value = 0;
  if (text.empty() || text.size() > 18) return std::nullopt;  // 18 digits cannot overflow
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Compares whole list elements, ignoring case: "Foo, Close" is tried as "foo" and then "close".
// The option itself must be given in lower case.
bool HasConnectionOption(std::string_view value, std::string_view option) {
  size_t start = 0;
  while (start <= value.size()) {
    // With no comma left, the element runs to the end of the value, and the next start lies past
    // it, which ends the loop.
    const size_t comma = std::min(value.find(',', start), value.size());
    if (ToLower(TrimSpaces(value.substr(start, comma - start))) == option) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace

HttpRequestParser::State HttpRequestParser::Fail(int status, std::string message) {
  _errorStatus = status;
  _errorMessage = std::move(message);
  return State::Failed;
}

HttpRequestParser::State HttpRequestParser::Parse(std::string_view bytes) {
  // The status doubles as the failed flag, so Fail must never be given 0.
  if (_errorStatus != 0) return State::Failed;
  while (_phase != Phase::Body) {
    // The search resumes where the last call stopped. If "GET / HT" came first, _scanned is 8 and
    // _lineStart still 0, so only new bytes are searched but the whole line is cut out below.
    const size_t end = bytes.find('\n', _scanned);
    // An unfinished line is measured up to the last byte received, so one that never ends is still
    // refused once it passes the limit.
    const size_t lineEnd = end == std::string_view::npos ? bytes.size() : end;
    // The request line is measured from the first byte, so blank lines before it count too.
    if (_phase == Phase::RequestLine && lineEnd > _limits.maxRequestLineBytes) {
      return Fail(414, fmt::format("the request line is longer than {} bytes", _limits.maxRequestLineBytes));
    }
    // During the header phase _bodyStart marks the start of the header block, so this measures all
    // header lines so far.
    if (_phase == Phase::Headers && lineEnd - _bodyStart > _limits.maxHeaderBytes) {
      return Fail(431, fmt::format("the headers are larger than {} bytes", _limits.maxHeaderBytes));
    }
    if (end == std::string_view::npos) {
      _scanned = bytes.size();
      return State::NeedMore;
    }
    std::string_view line = bytes.substr(_lineStart, end - _lineStart);
    // Lines may end in a bare "\n" as well as "\r\n".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Both offsets must move on before the line is parsed: ParseRequestLine copies _lineStart into
    // _bodyStart, and EndHeaders copies _scanned.
    _lineStart = _scanned = end + 1;
    const State state = _phase == Phase::RequestLine ? ParseRequestLine(line) : ParseHeaderLine(line);
    if (state == State::Failed) return state;
  }
  // Without a Content-Length the length is 0 and the request is complete at once. Bytes beyond the
  // body are left out of ConsumedBytes.
  if (bytes.size() - _bodyStart < _bodyLength) return State::NeedMore;
  _request.body.assign(bytes.substr(_bodyStart, _bodyLength));
  return State::Complete;
}

HttpRequestParser::State HttpRequestParser::ParseRequestLine(std::string_view line) {
  // NeedMore from a line parser only means "go on to the next line"; Parse stops on Failed alone.
  if (line.empty()) return State::NeedMore;  // a blank line before the request is tolerated
  // The target is all that lies between the first and last space: in "GET /a HTTP/1.1" these are
  // at 3 and 6, which leaves "/a".
  const size_t firstSpace = line.find(' ');
  const size_t lastSpace = line.rfind(' ');
  if (firstSpace == std::string_view::npos || firstSpace == lastSpace) {
    return Fail(400, "malformed request line");
  }
  const std::string_view method = line.substr(0, firstSpace);
  const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  const std::string_view version = line.substr(lastSpace + 1);
  if (!IsToken(method)) return Fail(400, "malformed request method");
  if (version == "HTTP/1.0") {
    _http10 = true;
    // HTTP/1.0 closes after the answer unless a Connection header asks for keep-alive.
    _keepAlive = false;
  } else if (version != "HTTP/1.1") {
    return version.starts_with("HTTP/") ? Fail(505, "only HTTP/1.0 and HTTP/1.1 are served")
                                        : Fail(400, "malformed request line");
  }
  std::optional<std::string> path = DecodeTargetPath(target);
  if (!path) return Fail(400, "malformed request target");
  _request.method = std::string(method);
  _request.path = std::move(*path);
  _phase = Phase::Headers;
  _bodyStart = _lineStart;  // the header block starts here; EndHeaders moves it to the body
  return State::NeedMore;
}

HttpRequestParser::State HttpRequestParser::ParseHeaderLine(std::string_view line) {
  if (line.empty()) return EndHeaders();
  // With the default limit of 64, the 65th header fails.
  if (++_headerCount > _limits.maxHeaderCount) {
    return Fail(431, fmt::format("more than {} headers", _limits.maxHeaderCount));
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return Fail(400, "malformed header line");
  const std::string_view value = TrimSpaces(line.substr(colon + 1));
  if (!IsFieldValue(value)) return Fail(400, "a header value holds control characters");
  std::string name = ToLower(line.substr(0, colon));
  if (name == "content-length") {
    const std::optional<size_t> length = ParseLength(value);
    // A repeated Content-Length passes only with the same value; two different ones would leave
    // the body's end ambiguous.
    if (!length || (_sawContentLength && *length != _bodyLength)) return Fail(400, "malformed Content-Length");
    // The request line has been parsed by now, so the route's own limit can be looked up.
    if (const size_t limit = BodyLimit(); *length > limit) {
      return Fail(413, fmt::format("the body is larger than {} bytes", limit));
    }
    _sawContentLength = true;
    _bodyLength = *length;
  } else if (name == "transfer-encoding") {
    // Chunked bodies have no length up front to check against the limit; every client we serve
    // sends Content-Length.
    return Fail(411, "send the body with Content-Length, not a transfer encoding");
  } else if (name == "connection") {
    if (HasConnectionOption(value, "close")) _keepAlive = false;
    if (_http10 && HasConnectionOption(value, "keep-alive")) _keepAlive = true;
  }
  _request.headers.emplace_back(std::move(name), std::string(value));
  return State::NeedMore;
}

size_t HttpRequestParser::BodyLimit() const {
  if (_routeBodyLimit == nullptr) return _limits.maxBodyBytes;
  const std::optional<size_t> routeLimit = (*_routeBodyLimit)(_request.method, _request.path);
  // A route can only lower the limit: 1 MiB set on a route still gives 64 KiB under the defaults.
  return routeLimit ? std::min(*routeLimit, _limits.maxBodyBytes) : _limits.maxBodyBytes;
}

HttpRequestParser::State HttpRequestParser::EndHeaders() {
  _phase = Phase::Body;
  // _scanned is just past the blank line, which is where the body begins.
  _bodyStart = _scanned;
  return State::NeedMore;
}

}  // namespace server
