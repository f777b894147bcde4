#pragma once

#include <chrono>

#include "server/relay/refusal.h"
#include "server/relay/relay_limits.h"
#include "wire/relay/relay_messages.h"

namespace server {

class Lobby;
class Outbox;
class Room;
class RoomDirectory;
struct RoomSlot;
struct Session;

// Who is in which room: creating, joining, coming back into a kept slot, leaving for good or for a
// while, the master client's hand-over, and closing a room as soon as nobody holds a slot in it.
// The relay's thread only.
class RoomMembership {
 public:
  using Clock = std::chrono::steady_clock;

  RoomMembership(RoomDirectory& directory, Lobby& lobby, Outbox& outbox, const RelayLimits& limits)
      : _directory(directory), _lobby(lobby), _outbox(outbox), _limits(limits) {}

  Verdict Create(Session& session, const wire::relay::CreateRoom& request, Clock::time_point now);
  // Into the kept slot the rejoin token names when there is one, else into a new slot.
  Verdict Join(Session& session, const wire::relay::JoinRoom& request);
  Verdict Leave(Session& session, const wire::relay::LeaveRoom& request, Clock::time_point now);
  // The connection ended: the slot is kept for the room's player time-to-live.
  void Drop(Session& session, Clock::time_point now);
  // Frees the kept slots whose time-to-live has passed.
  void ExpireSlots(Clock::time_point now);

 private:
  Verdict CheckSettings(const wire::relay::CreateRoom& request) const;
  Verdict CheckCreationRate(Session& session, Clock::time_point now) const;
  void Enter(Session& session, Room& room, RoomSlot& slot, bool created);
  void Deactivate(Session& session, Clock::time_point now);
  void FreeSlot(Room& room, int32_t actor);

  RoomDirectory& _directory;
  Lobby& _lobby;
  Outbox& _outbox;
  const RelayLimits& _limits;
};

}  // namespace server
