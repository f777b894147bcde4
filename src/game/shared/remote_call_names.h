#pragma once

#include "wire/relay/remote_call_names.h"

namespace game::rpc {

// The remote calls two devices of a race exchange, by method name; the relay knows them too, so
// the texts live with the protocol. Each calling class re-exports its own under the conventional name.
inline constexpr const char* kSpawnPlayer = wire::rpc::kSpawnPlayer;
inline constexpr const char* kGenerateLandLocate = wire::rpc::kGenerateLandLocate;
inline constexpr const char* kTurn = wire::rpc::kTurn;
inline constexpr const char* kPlayerJoinedRoomNetwork = wire::rpc::kPlayerJoinedRoomNetwork;
inline constexpr const char* kPreCountdown = wire::rpc::kPreCountdown;
inline constexpr const char* kPostCountdown = wire::rpc::kPostCountdown;
inline constexpr const char* kScore = wire::rpc::kScore;

}  // namespace game::rpc
