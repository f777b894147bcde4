/*
 * Keeps the sessions that are in the lobby on one worker and turns room changes into list packets
 * for them. A join sends a snapshot of the directory; later changes are published there and come
 * back through Deliver. session.inLobby and _members change together, which keeps a session from
 * being listed twice.
 */
#include "server/relay/lobby.h"

#include <algorithm>

#include "server/relay/outbox.h"
#include "server/relay/room.h"
#include "server/relay/room_directory.h"
#include "server/relay/session.h"
#include "wire/relay/relay_protocol.h"

namespace server {

using wire::relay::RoomList;
using wire::relay::RoomListing;

namespace {

// Starts a new list whenever i is a multiple of the packet limit. With a limit of 3, 7 rooms would
// give lists of 3, 3 and 1. No rooms give no list at all, which Join has to cover itself.
std::vector<RoomList> Chunked(std::vector<RoomListing> rooms) {
  std::vector<RoomList> lists;
  for (size_t i = 0; i < rooms.size(); ++i) {
    if (i % wire::relay::kRoomListEntriesPerPacket == 0) lists.emplace_back();
    lists.back().rooms.push_back(std::move(rooms[i]));
  }
  return lists;
}

}  // namespace

void Lobby::Join(Session& session) {
  if (!session.inLobby) {
    session.inLobby = true;
    _members.push_back(&session);
  }
  _outbox.Send(session, wire::relay::JoinedLobby{});
  std::vector<RoomList> lists = Chunked(_directory.Listed());
  if (lists.empty()) lists.emplace_back();  // an empty first list says there are no rooms
  for (const RoomList& list : lists) _outbox.Send(session, list);
  _outbox.Send(session, wire::relay::LobbyStatistics{static_cast<int32_t>(_directory.TotalLoad()),
                                                     static_cast<int32_t>(_directory.RoomCount())});
}

void Lobby::Leave(Session& session) {
  if (!session.inLobby) return;
  session.inLobby = false;
  // _members holds plain pointers, so a session has to leave before it is destroyed.
  std::erase(_members, &session);
}

void Lobby::RoomChanged(const Room& room) {
  if (room.IsListed()) _directory.Publish(room.Listing(true));
}

void Lobby::RoomRemoved(const Room& room) {
  if (!room.IsListed()) return;
  RoomListing listing = room.Listing(true);
  listing.removed = true;
  _directory.Publish(listing);
}

void Lobby::Deliver() {
  // Taken before the member check, so an empty lobby still uses up its changes; whoever joins
  // later gets the whole list from Join.
  std::vector<RoomListing> changes = _directory.TakeChanges(_worker);
  if (changes.empty() || _members.empty()) return;
  for (const RoomList& list : Chunked(std::move(changes))) _outbox.SendAll(_members, list);
}

}  // namespace server
