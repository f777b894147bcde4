#pragma once

#include <cstddef>
#include <cstdint>

namespace wire::relay {

// Facts of the link between the game and the relay that both ends must agree on.

// Raised whenever a message changes its fields; a peer of another version is refused at the handshake.
inline constexpr int32_t kProtocolVersion = 1;
// The only game version the relay lets in.
inline constexpr const char* kGameVersion = "1";

// Room operations and remote calls travel reliably and in order; view state unsequenced, since only
// the latest state of a view matters.
inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kStateChannel = 1;
inline constexpr size_t kChannelCount = 2;

// The biggest packet a client may send. The largest message of a race (a row's layout, a view state
// of every row) takes well under 1 KB.
inline constexpr size_t kMaxClientPacketBytes = 4096;
// The biggest packet the relay sends. Room lists are cut into packets of kRoomListEntriesPerPacket
// entries, each at most a name and 1 KB of lobby-listed properties.
inline constexpr size_t kMaxServerPacketBytes = 16384;
inline constexpr size_t kRoomListEntriesPerPacket = 8;

// An instantiated view's id is its creator's actor number × kViewIdsPerActor + a counter from 1;
// ids below kViewIdsPerActor are the scene's own views, which belong to the room's master client.
inline constexpr int32_t kViewIdsPerActor = 1000;

}  // namespace wire::relay
