#pragma once

#include <string>

namespace server {

// A secret that only the player it is given to knows: 128 random bits as 32 hex digits.
std::string NewRejoinToken();

}  // namespace server
