#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <string_view>

namespace server {

// The name and password pairs that recently passed the slow password check, so that a device's
// repeated requests (its read loop sends the password every few seconds) skip it. Only a keyed
// hash of each pair is kept, under a key made afresh by each process, so the cache holds nothing a
// memory dump could turn back into a password. The stored hash is part of the entry: a pair checked
// against an older hash no longer matches once the account's hash changes, so a password change
// needs no clearing. Holds at most
// `capacity` entries, dropping the oldest first. Thread-safe.
class CredentialCache {
 public:
  explicit CredentialCache(size_t capacity);

  bool Contains(std::string_view name, std::string_view password, std::string_view storedHash) const;
  // Only for a pair that has just passed the check.
  void Add(std::string_view name, std::string_view password, std::string_view storedHash);

 private:
  using Digest = std::array<unsigned char, 32>;
  Digest DigestOf(std::string_view name, std::string_view password, std::string_view storedHash) const;

  std::array<unsigned char, 32> _key;
  size_t _capacity;
  mutable std::mutex _mutex;
  std::set<Digest> _entries;
  std::deque<Digest> _oldestFirst;
};

}  // namespace server
