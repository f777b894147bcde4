#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace server {

class Outbox;
class Room;
class RoomDirectory;
struct Session;

// The default lobby: who is in it, and the room list updates they get on every change of a listed
// room (created, its player count or open flag, a lobby-listed property, removed). Entries carry the
// lobby-listed properties only. The relay's thread only.
class Lobby {
 public:
  Lobby(RoomDirectory& directory, Outbox& outbox) : _directory(directory), _outbox(outbox) {}

  // Sends JoinedLobby, the whole list (in packets of a bounded number of rooms) and the counts.
  void Join(Session& session, int32_t playersOnline);
  void Leave(Session& session);
  size_t MemberCount() const { return _members.size(); }

  void RoomChanged(const Room& room);
  void RoomRemoved(const Room& room);

 private:
  void SendToMembers(std::vector<const Room*> rooms, bool removed);

  RoomDirectory& _directory;
  Outbox& _outbox;
  std::vector<Session*> _members;
};

}  // namespace server
