#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Why a request got no response.
enum class HttpErrorKind : int32_t {
  BadUrl = 0,            // not an http://host[:port][/path] address
  ConnectionFailed = 1,  // refused, unreachable or unknown host
  TimedOut = 2,          // connecting, sending or waiting for the answer took longer than the time-out
  Transfer = 3,          // the connection broke or the answer was not HTTP
  Canceled = 4,          // the client was destroyed before or while an asynchronous request ran
};

const char* HttpErrorKindName(HttpErrorKind kind);

// A request that failed before any response arrived. The message names the method (when there
// was a request), the URL and the cause. An answer with an error status is not an HttpError: it
// comes back as a response.
class HttpError : public std::runtime_error {
 public:
  HttpError(HttpErrorKind kind, std::string url, const std::string& detail);
  HttpError(HttpErrorKind kind, std::string_view method, std::string url, const std::string& detail);

  HttpErrorKind Kind() const { return _kind; }
  const std::string& Url() const { return _url; }

 private:
  HttpErrorKind _kind;
  std::string _url;
};

}  // namespace platform
