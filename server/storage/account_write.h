#pragma once

#include <string>

namespace server {

// One change an account store commits: a new account or a replaced data text.
struct AccountWrite {
  enum class Kind { Create, WriteData };
  Kind kind = Kind::Create;
  std::string name;
  std::string passwordHash;  // for Create only
  std::string data;
};

}  // namespace server
