#pragma once

namespace wire::rpc {

// The remote calls two devices of a race exchange, by method name. Peers and the relay match them
// by these exact texts, so they never change.
inline constexpr const char* kSpawnPlayer = "Call_SpawnPlayer_RPC";
inline constexpr const char* kGenerateLandLocate = "Call_GenerateLandLocate_RPC";
inline constexpr const char* kTurn = "Call_Turn_RPC";
inline constexpr const char* kPlayerJoinedRoomNetwork = "Call_PlayerJoinedRoom_Network_RPC";
inline constexpr const char* kPreCountdown = "Call_PreCountdown_RPC";
inline constexpr const char* kPostCountdown = "Call_PostCountdown_RPC";
// A ball's owner tells the other peer its score; a call on a player's view, so only the owner's passes.
inline constexpr const char* kScore = "Call_Score_RPC";

}  // namespace wire::rpc
