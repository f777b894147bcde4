/*
 * Takes the bearer token from a request and compares tokens with stored hashes by hashing them the
 * same way.
 */
#include "server/push/push_credential.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace server {

namespace {

constexpr std::string_view kScheme = "Bearer ";

}  // namespace

std::optional<std::string> PushCredential::BearerToken(const HttpRequest& request) {
  const std::string header = request.Header("authorization");
  // A header of just the 7 bytes "Bearer " carries no token; "Bearer abc" gives "abc".
  if (header.size() <= kScheme.size() || header.compare(0, kScheme.size(), kScheme) != 0) return std::nullopt;
  return header.substr(kScheme.size());
}

std::string PushCredential::Hash(std::string_view token) {
  // May be called repeatedly: libsodium returns 1 when already started.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()), token.size());
  return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

bool PushCredential::Matches(std::string_view token, std::string_view storedHash) {
  const std::string hash = Hash(token);
  // The sizes must agree first, as `sodium_memcmp` reads `hash.size()` bytes from both.
  return storedHash.size() == hash.size() && sodium_memcmp(hash.data(), storedHash.data(), hash.size()) == 0;
}

}  // namespace server
