#include "server/relay/lobby.h"

#include <algorithm>

#include "server/relay/outbox.h"
#include "server/relay/room.h"
#include "server/relay/room_directory.h"
#include "server/relay/session.h"
#include "wire/relay/relay_protocol.h"

namespace server {

using wire::relay::RoomList;

namespace {

std::vector<RoomList> Chunked(const std::vector<const Room*>& rooms, bool removed) {
  std::vector<RoomList> lists;
  for (size_t i = 0; i < rooms.size(); ++i) {
    if (i % wire::relay::kRoomListEntriesPerPacket == 0) lists.emplace_back();
    wire::relay::RoomListing listing = rooms[i]->Listing(true);
    listing.removed = removed;
    lists.back().rooms.push_back(std::move(listing));
  }
  return lists;
}

}  // namespace

void Lobby::Join(Session& session, int32_t playersOnline) {
  if (!session.inLobby) {
    session.inLobby = true;
    _members.push_back(&session);
  }
  _outbox.Send(session, wire::relay::JoinedLobby{});
  const std::vector<const Room*> listed = _directory.Listed();
  std::vector<RoomList> lists = Chunked(listed, false);
  if (lists.empty()) lists.emplace_back();  // an empty first list says there are no rooms
  for (const RoomList& list : lists) _outbox.Send(session, list);
  _outbox.Send(session, wire::relay::LobbyStatistics{playersOnline, static_cast<int32_t>(_directory.Count())});
}

void Lobby::Leave(Session& session) {
  if (!session.inLobby) return;
  session.inLobby = false;
  std::erase(_members, &session);
}

void Lobby::RoomChanged(const Room& room) {
  if (room.IsListed()) SendToMembers({&room}, false);
}

void Lobby::RoomRemoved(const Room& room) {
  if (room.IsListed()) SendToMembers({&room}, true);
}

void Lobby::SendToMembers(std::vector<const Room*> rooms, bool removed) {
  if (_members.empty()) return;
  for (const RoomList& list : Chunked(rooms, removed)) _outbox.SendAll(_members, list);
}

}  // namespace server
