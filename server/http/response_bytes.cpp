#include "server/http/response_bytes.h"

#include <spdlog/fmt/fmt.h>

#include <iterator>

namespace server {
namespace {

std::string_view ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
  }
}

}  // namespace

std::string ResponseBytes(const HttpResponse& response, const ResponseFraming& framing) {
  std::string bytes;
  bytes.reserve(160 + response.body.size());
  auto out = std::back_inserter(bytes);
  fmt::format_to(out, "HTTP/1.1 {} {}\r\nDate: {}\r\n", response.status, ReasonPhrase(response.status), framing.date);
  if (!response.contentType.empty()) fmt::format_to(out, "Content-Type: {}\r\n", response.contentType);
  fmt::format_to(out, "Content-Length: {}\r\n", response.body.size());
  // Said either way: HTTP/1.0 clients keep a connection only when told it stays open.
  bytes += framing.keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  for (const auto& [name, value] : response.headers) fmt::format_to(out, "{}: {}\r\n", name, value);
  bytes += "\r\n";
  if (!framing.headOnly) bytes += response.body;
  return bytes;
}

}  // namespace server
