#pragma once

#include <stdexcept>
#include <string>

namespace server {

// A store failed (cannot open, damaged, unreachable, a write that did not commit). The
// message names the store and the cause, never a password.
class StorageError : public std::runtime_error {
 public:
  explicit StorageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace server
