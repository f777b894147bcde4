/*
 * Hashes and verifies passwords through libsodium while limiting how many run at once. Hash and
 * Verify each hold a semaphore slot while they work, so they share one limit.
 */
#include "server/accounts/password_hasher.h"

#include <sodium.h>

#include <stdexcept>

namespace server {
namespace {

// Holds one of the hasher's slots for its lifetime.
class SlotHold {
 public:
  // Blocks while all slots are taken: with four slots, a fifth caller waits for one to finish.
  explicit SlotHold(std::counting_semaphore<>& slots) : _slots(slots) { _slots.acquire(); }
  ~SlotHold() { _slots.release(); }
  // A copy would release the same slot twice.
  SlotHold(const SlotHold&) = delete;
  SlotHold& operator=(const SlotHold&) = delete;

 private:
  std::counting_semaphore<>& _slots;
};

}  // namespace

PasswordHasher::PasswordHasher(std::ptrdiff_t maxAtOnce) : _slots(maxAtOnce) {
  if (maxAtOnce < 1) throw std::invalid_argument("PasswordHasher: at least one hash must be able to run");
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::string PasswordHasher::Hash(std::string_view password) {
  char text[crypto_pwhash_STRBYTES];
  // Given back on the throw below too.
  const SlotHold hold(_slots);
  if (crypto_pwhash_str_alg(text, password.data(), password.size(), kPasses, kMemoryBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("out of memory for a password hash");
  }
  // libsodium ends the text with a NUL, where the returned string stops. Its salt is random, so
  // hashing one password twice gives different texts.
  return text;
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) {
  const SlotHold hold(_slots);
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace server
