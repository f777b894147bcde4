/*
 * Moves sessions in and out of rooms and keeps the room table, the shared directory and the lobby
 * in step. Create and Join check a request, then act on this worker or offer a seat on another,
 * where TakeSeat runs the same CreateHere or JoinHere. Entry ends in Enter; departure goes through
 * Deactivate, which may keep the slot, or FreeSlot, which closes an emptied room. A Refusal
 * rejects the request, while RoomFailed is sent as an answer and the method returns nullopt.
 * session.room and the slot's session pointer must change together.
 */
#include "server/relay/room_membership.h"

#include <fmt/format.h>

#include <memory>

#include "server/relay/encoded_size.h"
#include "server/relay/lobby.h"
#include "server/relay/outbox.h"
#include "server/relay/secret_token.h"
#include "server/relay/room.h"
#include "server/relay/room_directory.h"
#include "server/relay/room_table.h"
#include "server/relay/seat_book.h"
#include "server/relay/session.h"

namespace server {

using wire::relay::RelayError;
using wire::relay::RoomFailed;
using wire::relay::RoomFailureCode;

Verdict RoomMembership::CheckSettings(const wire::relay::CreateRoom& request) const {
  const wire::relay::RoomSettings& settings = request.settings;
  if (request.name.empty()) return Refusal{RelayError::BadRoomSettings, "a room needs a name"};
  if (request.name.size() > _limits.maxNameBytes) {
    return Refusal{RelayError::TooLarge, fmt::format("a room name of {} bytes", request.name.size())};
  }
  // Zero passes here and stands for the relay's own maximum, which CreateHere fills in.
  if (settings.maxPlayers < 0 || settings.maxPlayers > _limits.maxPlayersPerRoom) {
    return Refusal{RelayError::BadRoomSettings,
                   fmt::format("{} players (at most {})", settings.maxPlayers, _limits.maxPlayersPerRoom)};
  }
  if (settings.playerTtlMs < 0 || settings.playerTtlMs > _limits.maxPlayerTtlMs) {
    return Refusal{RelayError::BadRoomSettings,
                   fmt::format("a player time-to-live of {} ms (at most {})", settings.playerTtlMs, _limits.maxPlayerTtlMs)};
  }
  if (settings.emptyRoomTtlMs != 0) {
    return Refusal{RelayError::BadRoomSettings, "the relay closes an empty room at once: its time-to-live must be 0"};
  }
  if (settings.lobbyKeys.size() > _limits.maxLobbyKeys) {
    return Refusal{RelayError::TooLarge, fmt::format("{} lobby-listed properties", settings.lobbyKeys.size())};
  }
  for (const std::string& key : settings.lobbyKeys) {
    if (key.size() > _limits.maxNameBytes) return Refusal{RelayError::TooLarge, "a lobby-listed property name"};
  }
  if (const size_t bytes = EncodedSize(settings.properties); bytes > _limits.maxPropertyBytes) {
    return Refusal{RelayError::TooLarge, fmt::format("room properties of {} bytes", bytes)};
  }
  return std::nullopt;
}

// Drops creations older than the window from the front, which relies on Create appending in time
// order. If the limit were 3, a fourth room would be refused until the oldest of the three had
// aged out.
Verdict RoomMembership::CheckCreationRate(Session& session, Clock::time_point now) const {
  while (!session.roomsCreated.empty() && now - session.roomsCreated.front() >= _limits.roomCreationWindow) {
    session.roomsCreated.pop_front();
  }
  if (session.roomsCreated.size() < _limits.maxRoomsPerPeer) return std::nullopt;
  return Refusal{RelayError::TooManyRooms, fmt::format("{} rooms created within {} s", session.roomsCreated.size(),
                                                       _limits.roomCreationWindow.count() / 1000)};
}

Verdict RoomMembership::Create(Session& session, const wire::relay::CreateRoom& request, Clock::time_point now) {
  if (session.room != nullptr) return Refusal{RelayError::AlreadyInRoom, "leave the room first"};
  if (Verdict refusal = CheckSettings(request)) return refusal;
  if (Verdict refusal = CheckCreationRate(session, now)) return refusal;
  const size_t worker = _shared.directory.LeastLoaded();
  // Claims the name before any room exists, so two workers cannot both create it. The claim is
  // held until FreeSlot closes the room or ExpireSlots drops the unused seat.
  if (!_shared.directory.Reserve(request.name, worker)) {
    _outbox.Send(session, RoomFailed{true, RoomFailureCode::NameTaken, "a room of that name exists"});
    return std::nullopt;
  }
  // Counted only once the name is won, so a taken name uses up no allowance.
  session.roomsCreated.push_back(now);
  if (worker == _shared.worker) {
    CreateHere(session, request);
  } else {
    OfferSeat(session, Seat{worker, true, request, {}, now + _limits.seatLifetime});
  }
  return std::nullopt;
}

void RoomMembership::CreateHere(Session& session, const wire::relay::CreateRoom& request) {
  wire::relay::RoomSettings settings = request.settings;
  if (settings.maxPlayers == 0) settings.maxPlayers = _limits.maxPlayersPerRoom;
  Room& room = _rooms.Add(std::make_unique<Room>(request.name, std::move(settings)));
  Enter(session, room, room.AddPlayer(session, NewSecretToken()), true);
  _lobby.RoomChanged(room);
}

Verdict RoomMembership::Join(Session& session, const wire::relay::JoinRoom& request, Clock::time_point now) {
  if (session.room != nullptr) return Refusal{RelayError::AlreadyInRoom, "leave the room first"};
  if (request.name.size() > _limits.maxNameBytes) {
    return Refusal{RelayError::TooLarge, fmt::format("a room name of {} bytes", request.name.size())};
  }
  if (request.rejoinToken.size() > _limits.maxNameBytes) {
    return Refusal{RelayError::TooLarge, fmt::format("a rejoin token of {} bytes", request.rejoinToken.size())};
  }
  const auto worker = _shared.directory.WorkerOf(request.name);
  // A name no worker runs also goes to JoinHere, which answers NotFound.
  if (worker && *worker != _shared.worker) {
    OfferSeat(session, Seat{*worker, false, {}, request, now + _limits.seatLifetime});
  } else {
    JoinHere(session, request, now);
  }
  return std::nullopt;
}

void RoomMembership::JoinHere(Session& session, const wire::relay::JoinRoom& request, Clock::time_point now) {
  Room* room = _rooms.Find(request.name);
  if (room == nullptr) {
    _outbox.Send(session, RoomFailed{false, RoomFailureCode::NotFound, "no room of that name"});
    return;
  }
  // A returning player skips the open and full checks below, and the lobby is not told, because a
  // kept slot was counted in PlayerCount all along.
  RoomSlot* kept = room->SlotOfRejoinToken(request.rejoinToken);
  // A room without a time-to-live keeps no slots, so only a dropped player's slot is taken back there.
  if (kept != nullptr && (kept->session == nullptr || room->Settings().playerTtlMs > 0)) {
    // The player may be back before this relay has noticed its old link die: the token proves who it
    // is, so the old link gives the slot up at once instead of the way back being refused.
    if (kept->session != nullptr) Deactivate(*kept->session, now);
    // Set after Deactivate, which clears the slot's session. The pointer is still valid because a
    // room with a time-to-live keeps the slot rather than freeing it.
    kept->session = &session;
    Enter(session, *room, *kept, false);
    return;
  }
  if (!room->Settings().isOpen) {
    _outbox.Send(session, RoomFailed{false, RoomFailureCode::Closed, "the room is closed"});
    return;
  }
  if (room->IsFull()) {
    _outbox.Send(session, RoomFailed{false, RoomFailureCode::Full, "the room is full"});
    return;
  }
  Enter(session, *room, room->AddPlayer(session, NewSecretToken()), false);
  _lobby.RoomChanged(*room);
}

void RoomMembership::OfferSeat(Session& session, Seat seat) {
  const WorkerAddress address = _shared.directory.AddressOf(seat.worker);
  // The flag and the name are read before the seat is moved into the book.
  const bool creating = seat.creating;
  const std::string name = creating ? seat.create.name : seat.join.name;
  const std::string token = _shared.seats.Offer(std::move(seat));
  _outbox.Send(session, wire::relay::SeatOffer{creating, name, address.host, address.port, token});
}

Verdict RoomMembership::TakeSeat(Session& session, const wire::relay::TakeSeat& request, Clock::time_point now) {
  // Checked before Take, so a refused session leaves the seat waiting.
  if (session.room != nullptr) return Refusal{RelayError::AlreadyInRoom, "leave the room first"};
  std::optional<Seat> seat = _shared.seats.Take(request.seatToken, _shared.worker, now);
  if (!seat) return Refusal{RelayError::BadSeat, "no seat of that token waits on this worker"};
  // The request was checked by the worker that made the offer, and for a creation the name is
  // already reserved for this worker.
  if (seat->creating) {
    CreateHere(session, seat->create);
  } else {
    JoinHere(session, seat->join, now);
  }
  return std::nullopt;
}

// Expects the slot to hold the session already, or the player would be listed as absent. The
// newcomer gets the room first, then its objects, then the owners that differ from the default, so
// an owner change finds its view in place. The other players hear of the arrival last.
void RoomMembership::Enter(Session& session, Room& room, RoomSlot& slot, bool created) {
  _lobby.Leave(session);
  session.room = &room;
  session.actor = slot.actor;
  _outbox.Send(session, wire::relay::RoomEntered{room.Listing(false), room.Players(), slot.actor, room.Master(), created,
                                                 slot.rejoinToken});
  for (const wire::relay::Instantiate& instantiation : room.Instantiations()) _outbox.Send(session, instantiation);
  for (const wire::relay::OwnerChanged& change : room.OwnerChanges()) _outbox.Send(session, change);
  const std::vector<Session*> sessions = room.Sessions();
  _outbox.SendAll(sessions, wire::relay::PlayerEntered{room.PlayerOf(slot)}, &session);
}

Verdict RoomMembership::Leave(Session& session, const wire::relay::LeaveRoom& request, Clock::time_point now) {
  if (session.room == nullptr) return Refusal{RelayError::NotInRoom, "not in a room"};
  if (request.forGood) {
    Room& room = *session.room;
    const int32_t actor = session.actor;
    // Cleared first because FreeSlot may destroy the room, which would leave session.room
    // dangling.
    session.room = nullptr;
    session.actor = 0;
    FreeSlot(room, actor);
  } else {
    Deactivate(session, now);
  }
  _outbox.Send(session, wire::relay::LeftRoom{});
  return std::nullopt;
}

void RoomMembership::Drop(Session& session, Clock::time_point now) {
  _lobby.Leave(session);
  if (session.room != nullptr) Deactivate(session, now);
}

void RoomMembership::Deactivate(Session& session, Clock::time_point now) {
  Room& room = *session.room;
  const int32_t actor = session.actor;
  session.room = nullptr;
  session.actor = 0;
  RoomSlot* slot = room.Slot(actor);
  // Without a time-to-live the slot goes at once, and perhaps the room with it, so nothing after
  // FreeSlot may touch either.
  if (room.Settings().playerTtlMs == 0) {
    FreeSlot(room, actor);
    return;
  }
  // Cleared before Sessions is called, so the departing link gets no PlayerLeft. The slot still
  // counts in PlayerCount, so the room can stay full and its lobby entry does not change.
  slot->session = nullptr;
  slot->dropDeadline = now + std::chrono::milliseconds(room.Settings().playerTtlMs);
  const std::vector<Session*> sessions = room.Sessions();
  _outbox.SendAll(sessions, wire::relay::PlayerLeft{actor, false});
}

// Destroys `room` when its last slot goes, so a caller must not use it afterwards unless it knows
// that a slot remains. The removal comes last in that branch because the lobby and the directory
// are still handed the room or its name.
void RoomMembership::FreeSlot(Room& room, int32_t actor) {
  const bool masterChanged = room.RemovePlayer(actor);
  if (room.IsEmpty()) {
    _lobby.RoomRemoved(room);
    _shared.directory.Release(room.Name());
    _rooms.Remove(room);
    return;
  }
  const std::vector<Session*> sessions = room.Sessions();
  _outbox.SendAll(sessions, wire::relay::PlayerLeft{actor, true});
  if (masterChanged) _outbox.SendAll(sessions, wire::relay::MasterChanged{room.Master()});
  _lobby.RoomChanged(room);
}

void RoomMembership::ExpireSlots(Clock::time_point now) {
  for (const Seat& seat : _shared.seats.Expire(now)) {
    // Only a seat for a creation holds a reserved name; for a join the name belongs to the room.
    if (seat.creating) _shared.directory.Release(seat.create.name);
  }
  // All returns a separate list, so removing a room from the table does not disturb this loop.
  for (Room* room : _rooms.All()) {
    for (int32_t actor : room->ExpiredSlots(now)) {
      // Read before FreeSlot, which destroys the room with its last slot. If both slots of a
      // two-player room have expired, the count is 2, then 1, and the second pass breaks out
      // before touching the room again.
      const bool last = room->PlayerCount() == 1;
      FreeSlot(*room, actor);
      if (last) break;  // the room is gone
    }
  }
}

}  // namespace server
