#pragma once

#include <cstdint>

#include "server/relay/refusal.h"
#include "wire/relay/relay_messages.h"

namespace server {

class Room;

// Whether `sender` may raise `call` in `room`: a call on a player's view only from that view's
// owner; on a scene view as the scene call rules say, and otherwise from the view's owner (the
// master client, unless the view was handed over).
Verdict CheckCallAuthority(const Room& room, int32_t sender, const wire::relay::RemoteCall& call);

}  // namespace server
