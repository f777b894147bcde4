#pragma once

#include <nlohmann/json_fwd.hpp>

namespace server {

class Relay;

// The relay's part of /health: {"workers": n, "connections": n, "rooms": n, "players": n}, the
// counts summed over the workers.
nlohmann::json RelayHealth(const Relay& relay);

}  // namespace server
