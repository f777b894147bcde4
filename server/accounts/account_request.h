#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace server {

// The limits of the account API, each stated here once.
struct AccountLimits {
  static constexpr size_t kMaxBodyBytes = 4 * 1024;
  static constexpr size_t kMaxDataBytes = 1024;
  static constexpr size_t kMaxNameBytes = 64;
  static constexpr size_t kMaxPasswordBytes = 128;
};

// A data text over AccountLimits::kMaxDataBytes: answered 413, unlike the other faults of a body.
class DataTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AccountRequest {
  enum class Fields { Credentials, CredentialsAndData };

  std::string name;
  std::string password;
  std::string data;  // empty unless asked for

  // Reads the body of an account request: a JSON object whose "name" and "password" (and "data",
  // when asked for) are strings; other fields are ignored. The name is 1 to 64 bytes of UTF-8
  // without control characters, the password 1 to 128 bytes without control characters, the data
  // text at most 1 KB without a NUL. Throws BadRequest (or DataTooLarge) with a message that never
  // quotes the body.
  static AccountRequest Parse(std::string_view body, Fields fields);
};

}  // namespace server
