#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace server {

class Outbox;
class Room;
class RoomDirectory;
struct Session;

// The default lobby as one relay worker serves it: its members on this worker, and the room list
// updates they get on every change of a listed room on any worker (created, its player count or open
// flag, a lobby-listed property, removed). A worker publishes its rooms' changes to the directory and
// hands every worker's changes to its members once per tick. Entries carry the lobby-listed
// properties only. The worker's thread only.
class Lobby {
 public:
  Lobby(RoomDirectory& directory, size_t worker, Outbox& outbox)
      : _directory(directory), _worker(worker), _outbox(outbox) {}

  // Sends JoinedLobby, the whole list (in packets of a bounded number of rooms) and the counts.
  void Join(Session& session);
  void Leave(Session& session);

  void RoomChanged(const Room& room);
  void RoomRemoved(const Room& room);
  // Hands the changes published since the last tick to this worker's members.
  void Deliver();

 private:
  RoomDirectory& _directory;
  size_t _worker;
  Outbox& _outbox;
  std::vector<Session*> _members;
};

}  // namespace server
