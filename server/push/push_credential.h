#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/http/http_request.h"

namespace server {

// A device proves who it is with the push token the server gave it at registration, sent as
// "Authorization: Bearer <token>" (never in the URL or the body, so it stays out of access logs).
// The store keeps only a hash of it, so a copy of the store gives nobody a device's token; the
// token is 128 random bits, so one fast hash is enough: there is nothing to guess by brute force.
class PushCredential {
 public:
  // The bearer token of the request; nothing when the header is absent, of another scheme or empty.
  static std::optional<std::string> BearerToken(const HttpRequest& request);
  // SHA-256 of the token, as raw bytes.
  static std::string Hash(std::string_view token);
  // In constant time for the token, so the time of a refusal tells nothing about the stored hash.
  static bool Matches(std::string_view token, std::string_view storedHash);
};

}  // namespace server
