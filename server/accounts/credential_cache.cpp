/*
 * Remembers checked credentials as keyed digests. Contains and Add both reduce their three texts
 * to one digest through DigestOf; a set answers lookups, while a queue holding the same digests in
 * order of arrival decides which to drop.
 */
#include "server/accounts/credential_cache.h"

#include <sodium.h>

#include <cstdint>
#include <stdexcept>

namespace server {

// Digest and _key are fixed 32-byte arrays that libsodium fills, so other sizes would overrun
// them.
static_assert(crypto_generichash_KEYBYTES == 32 && crypto_generichash_BYTES == 32);

CredentialCache::CredentialCache(size_t capacity) : _capacity(capacity) {
  // A negative result is the only failure; 1 means the library was already started.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  crypto_generichash_keygen(_key.data());
}

bool CredentialCache::Contains(std::string_view name, std::string_view password, std::string_view storedHash) const {
  // Hashed before locking: it reads only _key, which does not change after construction.
  const Digest digest = DigestOf(name, password, storedHash);
  const std::lock_guard lock(_mutex);
  return _entries.contains(digest);
}

void CredentialCache::Add(std::string_view name, std::string_view password, std::string_view storedHash) {
  if (_capacity == 0) return;
  const Digest digest = DigestOf(name, password, storedHash);
  const std::lock_guard lock(_mutex);
  // A repeated pair keeps its old place in the queue; queueing it twice would break the match
  // between queue and set.
  if (!_entries.insert(digest).second) return;
  _oldestFirst.push_back(digest);
  // With a capacity of 2, adding A, B and C drops A.
  if (_oldestFirst.size() > _capacity) {
    _entries.erase(_oldestFirst.front());
    _oldestFirst.pop_front();
  }
}

CredentialCache::Digest CredentialCache::DigestOf(std::string_view name, std::string_view password,
                                                  std::string_view storedHash) const {
  crypto_generichash_state state;
  crypto_generichash_init(&state, _key.data(), _key.size(), crypto_generichash_BYTES);
  // Each part goes in after its length, so no two different triples feed the same bytes.
  for (const std::string_view part : {name, password, storedHash}) {
    // Without the lengths, "ab" and "c" would hash like "a" and "bc".
    const uint64_t length = part.size();
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&length), sizeof length);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part.data()), part.size());
  }
  Digest digest;
  crypto_generichash_final(&state, digest.data(), digest.size());
  return digest;
}

}  // namespace server
