#pragma once

#include <chrono>
#include <cstddef>

#include "server/relay/refusal.h"
#include "server/relay/relay_limits.h"
#include "wire/relay/relay_messages.h"

namespace server {

class Lobby;
class Outbox;
class Room;
class RoomDirectory;
class RoomTable;
class SeatBook;
struct RoomSlot;
struct Seat;
struct Session;

// Who is in which room: creating (on the least-loaded worker), joining (on the room's worker),
// coming back into a kept slot, leaving for good or for a while, the master client's hand-over, and
// closing a room as soon as nobody holds a slot in it. A request for a room of another worker is
// answered with a seat there. The worker's thread only.
class RoomMembership {
 public:
  using Clock = std::chrono::steady_clock;

  struct Shared {
    RoomDirectory& directory;
    SeatBook& seats;
    size_t worker;
  };

  RoomMembership(RoomTable& rooms, Shared shared, Lobby& lobby, Outbox& outbox, const RelayLimits& limits)
      : _rooms(rooms), _shared(shared), _lobby(lobby), _outbox(outbox), _limits(limits) {}

  Verdict Create(Session& session, const wire::relay::CreateRoom& request, Clock::time_point now);
  // Into the kept slot the rejoin token names when there is one, else into a new slot.
  Verdict Join(Session& session, const wire::relay::JoinRoom& request, Clock::time_point now);
  // Carries out the CreateRoom or JoinRoom that another worker offered this seat for.
  Verdict TakeSeat(Session& session, const wire::relay::TakeSeat& request, Clock::time_point now);
  Verdict Leave(Session& session, const wire::relay::LeaveRoom& request, Clock::time_point now);
  // The connection ended: the slot is kept for the room's player time-to-live.
  void Drop(Session& session, Clock::time_point now);
  // Frees the kept slots whose time-to-live has passed, and the names of rooms whose seat expired.
  void ExpireSlots(Clock::time_point now);

 private:
  Verdict CheckSettings(const wire::relay::CreateRoom& request) const;
  Verdict CheckCreationRate(Session& session, Clock::time_point now) const;
  void CreateHere(Session& session, const wire::relay::CreateRoom& request);
  void JoinHere(Session& session, const wire::relay::JoinRoom& request, Clock::time_point now);
  void OfferSeat(Session& session, Seat seat);
  void Enter(Session& session, Room& room, RoomSlot& slot, bool created);
  void Deactivate(Session& session, Clock::time_point now);
  void FreeSlot(Room& room, int32_t actor);

  RoomTable& _rooms;
  Shared _shared;
  Lobby& _lobby;
  Outbox& _outbox;
  const RelayLimits& _limits;
};

}  // namespace server
