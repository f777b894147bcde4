#pragma once

#include <string>

namespace server {

// A secret that only the client it is given to knows (rejoin and seat tokens): 128 random bits as
// 32 hex digits.
std::string NewSecretToken();

}  // namespace server
