#include "server/relay/secret_token.h"

#include <fmt/format.h>

#include <random>

namespace server {

std::string NewSecretToken() {
  // The system's entropy source: a token guessed from earlier ones would let a stranger into a slot.
  static thread_local std::random_device source;
  std::string token;
  for (int i = 0; i < 4; ++i) token += fmt::format("{:08x}", source());
  return token;
}

}  // namespace server
