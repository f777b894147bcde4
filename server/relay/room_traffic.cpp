/*
 * Handles what a player does inside its room: the open flag, properties, remote calls, objects,
 * view ownership and view states. A request is checked in full before the room changes, so a
 * Refusal leaves the room as it was. Accepted changes go into Room first and then out to the
 * sessions. View states are delayed instead: States queues them, and a later FlushStates sends
 * what waits. The number of the sender or creator is taken from the session, not from the message.
 */
#include "server/relay/room_traffic.h"

#include <fmt/format.h>

#include <algorithm>

#include "server/relay/call_authority.h"
#include "server/relay/encoded_size.h"
#include "server/relay/lobby.h"
#include "server/relay/outbox.h"
#include "server/relay/room.h"
#include "server/relay/room_table.h"
#include "server/relay/session.h"
#include "wire/relay/relay_protocol.h"

namespace server {

using wire::relay::RelayError;

namespace {

const Refusal kNotInRoom{RelayError::NotInRoom, "not in a room"};

Refusal NotMaster(const Session& session, const char* what) {
  return Refusal{RelayError::NotMaster, fmt::format("{} from actor {}, not the master client", what, session.actor)};
}

}  // namespace

Verdict RoomTraffic::CheckName(const std::string& name, const char* what) const {
  if (name.size() <= _limits.maxNameBytes) return std::nullopt;
  return Refusal{RelayError::TooLarge, fmt::format("a {} of {} bytes", what, name.size())};
}

Verdict RoomTraffic::SetOpen(Session& session, const wire::relay::SetRoomOpen& request) {
  if (session.room == nullptr) return kNotInRoom;
  Room& room = *session.room;
  if (session.actor != room.Master()) return NotMaster(session, "the open flag");
  room.SetOpen(request.isOpen);
  _outbox.SendAll(room.Sessions(), wire::relay::RoomOpenChanged{request.isOpen});
  _lobby.RoomChanged(room);
  return std::nullopt;
}

Verdict RoomTraffic::SetProperties(Session& session, const wire::relay::SetRoomProperties& request) {
  if (session.room == nullptr) return kNotInRoom;
  Room& room = *session.room;
  if (session.actor != room.Master()) return NotMaster(session, "room properties");
  // The limit applies to the merged result, so many small changes cannot add up past it. The merge
  // is tried on a copy first.
  if (const size_t bytes = EncodedSize(room.MergedProperties(request.changed)); bytes > _limits.maxPropertyBytes) {
    return Refusal{RelayError::TooLarge, fmt::format("room properties of {} bytes", bytes)};
  }
  room.MergeProperties(request.changed);
  _outbox.SendAll(room.Sessions(), wire::relay::RoomPropertiesChanged{request.changed});
  // Lobby members see only the lobby-listed keys, so a change to other keys needs no new listing.
  if (room.ChangesListedProperty(request.changed)) _lobby.RoomChanged(room);
  return std::nullopt;
}

Verdict RoomTraffic::Call(Session& session, wire::relay::RemoteCall call) {
  if (session.room == nullptr) return kNotInRoom;
  if (Verdict refusal = CheckName(call.method, "method name")) return refusal;
  if (const size_t bytes = EncodedSize(call.args); bytes > _limits.maxArgumentBytes) {
    return Refusal{RelayError::TooLarge, fmt::format("{} with arguments of {} bytes", call.method, bytes)};
  }
  const Room& room = *session.room;
  if (Verdict refusal = CheckCallAuthority(room, session.actor, call)) return refusal;
  // Overwrites what the client wrote, so a call cannot carry another actor's number.
  call.senderActor = session.actor;
  // Only AllViaServer brings the call back to its caller; for other targets the caller is passed
  // as the session to leave out.
  const bool toSenderToo = call.target == wire::relay::CallTarget::AllViaServer;
  room.CollectSessions(_recipients);
  _outbox.SendAll(_recipients, call, toSenderToo ? nullptr : &session);
  return std::nullopt;
}

Verdict RoomTraffic::Instantiate(Session& session, wire::relay::Instantiate request) {
  if (session.room == nullptr) return kNotInRoom;
  if (Verdict refusal = CheckName(request.templateName, "template name")) return refusal;
  if (const size_t bytes = EncodedSize(request.data); bytes > _limits.maxArgumentBytes) {
    return Refusal{RelayError::TooLarge, fmt::format("instantiation data of {} bytes", bytes)};
  }
  // An empty list must be refused here because CanInstantiate would accept it.
  if (request.viewIds.empty() || request.viewIds.size() > _limits.maxViewsPerInstantiate) {
    return Refusal{RelayError::BadViewIds, fmt::format("{} view ids", request.viewIds.size())};
  }
  Room& room = *session.room;
  if (!room.CanInstantiate(session.actor, request.viewIds)) {
    return Refusal{RelayError::BadViewIds,
                   fmt::format("view ids outside actor {}'s range, repeated or taken", session.actor)};
  }
  request.creatorActor = session.actor;
  // Recorded as well as sent, since players who join later are sent the stored instantiations on
  // entry.
  room.AddInstantiation(request);
  _outbox.SendAll(room.Sessions(), request, &session);
  return std::nullopt;
}

Verdict RoomTraffic::RequestOwnership(Session& session, const wire::relay::RequestOwnership& request) {
  if (session.room == nullptr) return kNotInRoom;
  const Room& room = *session.room;
  const auto owner = room.OwnerOf(request.viewId);
  if (!owner) return Refusal{RelayError::UnknownView, fmt::format("view {} is no view", request.viewId)};
  // A view may be taken back by the one it belongs to: its creator, or for the scene's views the master.
  const bool scene = request.viewId < wire::relay::kViewIdsPerActor;
  // If kViewIdsPerActor were 1000, view 2005 could be claimed by actor 2 even while actor 5 holds
  // it, and scene view 7 by the current master.
  const int32_t entitled = scene ? room.Master() : request.viewId / wire::relay::kViewIdsPerActor;
  if (session.actor != *owner && session.actor != entitled) {
    return Refusal{RelayError::NotViewOwner,
                   fmt::format("actor {} asked for view {} of actor {}", session.actor, request.viewId, *owner)};
  }
  AnnounceOwner(session, request.viewId, session.actor);
  return std::nullopt;
}

Verdict RoomTraffic::TransferOwnership(Session& session, const wire::relay::TransferOwnership& request) {
  if (session.room == nullptr) return kNotInRoom;
  Room& room = *session.room;
  const auto owner = room.OwnerOf(request.viewId);
  if (!owner) return Refusal{RelayError::UnknownView, fmt::format("view {} is no view", request.viewId)};
  if (*owner != session.actor) {
    return Refusal{RelayError::NotViewOwner,
                   fmt::format("actor {} gave away view {} of actor {}", session.actor, request.viewId, *owner)};
  }
  // Without this check a view could go to an actor number whose removal never comes to hand it
  // back. A kept slot passes, even while its player is away.
  if (room.Slot(request.newOwner) == nullptr) {
    return Refusal{RelayError::BadTarget, fmt::format("actor {} is not in the room", request.newOwner)};
  }
  AnnounceOwner(session, request.viewId, request.newOwner);
  return std::nullopt;
}

// Goes to the requester too, whose request gets no other answer. Callers have already checked that
// the view exists and who may move it.
void RoomTraffic::AnnounceOwner(Session& session, int32_t viewId, int32_t owner) {
  session.room->SetOwner(viewId, owner);
  _outbox.SendAll(session.room->Sessions(), wire::relay::OwnerChanged{viewId, owner});
}

Verdict RoomTraffic::States(Session& session, wire::relay::ViewStates states) {
  if (session.room == nullptr) return kNotInRoom;
  if (states.views.size() > _limits.maxViewsPerState) {
    return Refusal{RelayError::TooLarge, fmt::format("state of {} views", states.views.size())};
  }
  Room& room = *session.room;
  // The views are checked before anything is queued, so one wrong id refuses the whole message. An
  // unknown view gives nullopt, which is unequal to any actor number, so it is refused too.
  for (const wire::relay::ViewState& view : states.views) {
    if (room.OwnerOf(view.viewId) != session.actor) {
      return Refusal{RelayError::NotViewOwner,
                     fmt::format("state of view {}, which actor {} does not own", view.viewId, session.actor)};
    }
  }
  states.senderActor = session.actor;
  // True comes only when no state was waiting, so a room is listed once per flush. The name is
  // kept rather than a pointer because the room may close before then.
  if (room.QueueStates(std::move(states))) _roomsWithStates.push_back(room.Name());
  return std::nullopt;
}

void RoomTraffic::FlushStates() {
  for (const std::string& name : _roomsWithStates) {
    Room* room = _rooms.Find(name);
    if (room == nullptr) continue;  // closed since
    room->CollectSessions(_recipients);
    // Taking the states empties the queue, so a name listed twice, after a room closed and a new
    // one took its name, finds nothing the second time.
    for (const wire::relay::ViewStates& states : room->TakeStates()) {
      // The sender may have left or dropped since queuing. Its state still goes out, with no
      // session to leave out.
      const RoomSlot* sender = room->Slot(states.senderActor);
      _outbox.SendState(_recipients, states, sender == nullptr ? nullptr : sender->session);
    }
  }
  _roomsWithStates.clear();
}

}  // namespace server
