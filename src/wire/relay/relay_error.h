#pragma once

#include <cstdint>
#include <string_view>

namespace wire::relay {

// Why the relay refused a message or a connection. The numbers travel (in error reports and as the
// disconnect reason), so they never change.
enum class RelayError : int32_t {
  Malformed = 1,            // the bytes are no message of the protocol
  NotGreeted = 2,           // anything but the handshake before the handshake
  AlreadyGreeted = 3,
  ProtocolMismatch = 4,
  GameVersionMismatch = 5,
  AlreadyInRoom = 6,
  NotInRoom = 7,
  NotMaster = 8,            // room properties, the open flag and the master's remote calls
  NotViewOwner = 9,         // a remote call or ownership change on a view of another player
  UnknownView = 10,
  BadViewIds = 11,          // an instantiation with view ids outside the sender's range, or taken
  BadArguments = 12,        // arguments a rule of the relay needs are missing or of the wrong kind
  TooLarge = 13,            // arguments, properties or names above the relay's limits
  TooManyRooms = 14,
  RateLimited = 15,         // above the per-peer message rate: the message was dropped
  Flooding = 16,            // far above it: the connection is closed
  BadRoomSettings = 17,
  BadTarget = 18,           // an ownership transfer to nobody in the room
  ServerStopping = 19,
  BadSeat = 20,             // a seat token unknown, used, expired or for another worker
};

inline constexpr RelayError kLastRelayError = RelayError::BadSeat;

constexpr bool IsKnown(RelayError error) {
  const auto number = static_cast<int32_t>(error);
  return number >= 1 && number <= static_cast<int32_t>(kLastRelayError);
}

// For log lines and metrics: "malformed", "not-master", ...
std::string_view RelayErrorName(RelayError error);

// Why a room could not be created or joined; the same numbers as the client's own failure kinds.
enum class RoomFailureCode : int32_t {
  NotFound = 0,
  Full = 1,
  Closed = 2,
  NameTaken = 3,
};

constexpr bool IsKnown(RoomFailureCode failure) {
  const auto number = static_cast<int32_t>(failure);
  return number >= 0 && number <= static_cast<int32_t>(RoomFailureCode::NameTaken);
}

// Who a remote call goes to; the same numbers as the client's own targets.
enum class CallTarget : int32_t {
  All = 0,           // the others: the sender ran it already
  AllViaServer = 1,  // everyone, the sender too, in the relay's one order for the room
};

constexpr bool IsKnown(CallTarget target) {
  const auto number = static_cast<int32_t>(target);
  return number == 0 || number == 1;
}

}  // namespace wire::relay
