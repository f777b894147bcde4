/*
 * Turns a RelayError into its fixed lower-case text with one switch; the views it returns point at
 * string literals, so they stay valid for the whole run.
 */
#include "wire/relay/relay_error.h"

namespace wire::relay {

std::string_view RelayErrorName(RelayError error) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point out a
  // code added without a name.
  switch (error) {
    case RelayError::Malformed: return "malformed";
    case RelayError::NotGreeted: return "not-greeted";
    case RelayError::AlreadyGreeted: return "already-greeted";
    case RelayError::ProtocolMismatch: return "protocol-mismatch";
    case RelayError::GameVersionMismatch: return "game-version-mismatch";
    case RelayError::AlreadyInRoom: return "already-in-room";
    case RelayError::NotInRoom: return "not-in-room";
    case RelayError::NotMaster: return "not-master";
    case RelayError::NotViewOwner: return "not-view-owner";
    case RelayError::UnknownView: return "unknown-view";
    case RelayError::BadViewIds: return "bad-view-ids";
    case RelayError::BadArguments: return "bad-arguments";
    case RelayError::TooLarge: return "too-large";
    case RelayError::TooManyRooms: return "too-many-rooms";
    case RelayError::RateLimited: return "rate-limited";
    case RelayError::Flooding: return "flooding";
    case RelayError::BadRoomSettings: return "bad-room-settings";
    case RelayError::BadTarget: return "bad-target";
    case RelayError::ServerStopping: return "server-stopping";
    case RelayError::BadSeat: return "bad-seat";
  }
  // Reached only by a number outside the enum, such as 0 or 21, the same ones IsKnown turns down.
  return "unknown";
}

}  // namespace wire::relay
