#include "server/relay/in_process_room_directory.h"

#include "server/relay/room.h"

namespace server {

InProcessRoomDirectory::InProcessRoomDirectory() = default;
InProcessRoomDirectory::~InProcessRoomDirectory() = default;

Room* InProcessRoomDirectory::Find(std::string_view name) {
  const auto found = _rooms.find(name);
  return found == _rooms.end() ? nullptr : found->second.get();
}

Room& InProcessRoomDirectory::Add(std::unique_ptr<Room> room) {
  const std::string name = room->Name();
  return *_rooms.emplace(name, std::move(room)).first->second;
}

void InProcessRoomDirectory::Remove(const Room& room) {
  _rooms.erase(room.Name());
}

std::vector<const Room*> InProcessRoomDirectory::Listed() const {
  std::vector<const Room*> listed;
  for (const auto& [name, room] : _rooms) {
    if (room->IsListed()) listed.push_back(room.get());
  }
  return listed;
}

std::vector<Room*> InProcessRoomDirectory::All() {
  std::vector<Room*> all;
  for (auto& [name, room] : _rooms) all.push_back(room.get());
  return all;
}

}  // namespace server
