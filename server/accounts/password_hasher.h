#pragma once

#include <cstddef>
#include <semaphore>
#include <string>
#include <string_view>

namespace server {

// Salted Argon2id hashes of account passwords, in libsodium's self-describing text form (salt and
// cost travel inside the text, so a later change of cost still verifies older hashes). Each hash
// takes kMemoryBytes of memory for tens of milliseconds, so at most `maxAtOnce` run at a time and
// the others wait: a login flood costs time, never unbounded memory. Thread-safe.
class PasswordHasher {
 public:
  // OWASP's current minimum for Argon2id: 19 MiB, two passes.
  static constexpr unsigned long long kPasses = 2;
  static constexpr size_t kMemoryBytes = 19 * 1024 * 1024;

  explicit PasswordHasher(std::ptrdiff_t maxAtOnce);
  PasswordHasher(const PasswordHasher&) = delete;
  PasswordHasher& operator=(const PasswordHasher&) = delete;

  // Throws std::runtime_error when the system refuses the memory.
  std::string Hash(std::string_view password);
  // In constant time for the password; false also for a hash text that is not one of ours.
  bool Verify(const std::string& hash, std::string_view password);

 private:
  std::counting_semaphore<> _slots;
};

}  // namespace server
