#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "server/http/http_limits.h"
#include "server/http/http_request.h"

namespace server {

// Reads one HTTP/1.x request out of bytes that arrive in pieces. Each call to Parse sees the
// connection's unread bytes from the start of this request; the parser remembers how far it has
// looked, so a request sent a byte at a time costs no more than one sent whole. Every limit is
// checked before the bytes that would break it are kept.
class HttpRequestParser {
 public:
  enum class State { NeedMore, Complete, Failed };

  // `routeBodyLimit`, when given, may lower limits.maxBodyBytes for a request's route.
  explicit HttpRequestParser(const HttpLimits& limits, const RouteBodyLimit* routeBodyLimit = nullptr)
      : _limits(limits), _routeBodyLimit(routeBodyLimit) {}

  // Parses `bytes`, which start with the bytes of every earlier call. On Complete, Request() holds
  // the request and ConsumedBytes() how many of `bytes` it took; on Failed, ErrorStatus() and
  // ErrorMessage() say why (the message never quotes the request).
  State Parse(std::string_view bytes);

  const HttpRequest& Request() const { return _request; }
  HttpRequest TakeRequest() { return std::move(_request); }
  size_t ConsumedBytes() const { return _bodyStart + _bodyLength; }
  bool KeepAlive() const { return _keepAlive; }
  int ErrorStatus() const { return _errorStatus; }
  const std::string& ErrorMessage() const { return _errorMessage; }

 private:
  enum class Phase { RequestLine, Headers, Body };

  State Fail(int status, std::string message);
  State ParseRequestLine(std::string_view line);
  State ParseHeaderLine(std::string_view line);
  State EndHeaders();
  size_t BodyLimit() const;

  const HttpLimits& _limits;
  const RouteBodyLimit* _routeBodyLimit;
  Phase _phase = Phase::RequestLine;
  size_t _lineStart = 0;  // where the line being read begins
  size_t _scanned = 0;    // bytes before this are known to hold no line end after _lineStart
  size_t _headerCount = 0;
  size_t _bodyStart = 0;
  size_t _bodyLength = 0;
  bool _sawContentLength = false;
  bool _keepAlive = true;
  bool _http10 = false;
  HttpRequest _request;
  int _errorStatus = 0;
  std::string _errorMessage;
};

}  // namespace server
