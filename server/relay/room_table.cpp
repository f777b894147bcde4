/*
 * Maps room names to owned rooms, so the pointers that Find and All hand out last until Remove
 * erases the entry.
 */
#include "server/relay/room_table.h"

#include "server/relay/room.h"

namespace server {

// Defined here, where Room is complete, because destroying a unique_ptr needs the full type.
RoomTable::RoomTable() = default;
RoomTable::~RoomTable() = default;

Room* RoomTable::Find(std::string_view name) {
  const auto found = _rooms.find(name);
  return found == _rooms.end() ? nullptr : found->second.get();
}

Room& RoomTable::Add(std::unique_ptr<Room> room) {
  const std::string name = room->Name();
  return *_rooms.emplace(name, std::move(room)).first->second;
}

void RoomTable::Remove(const Room& room) {
  _rooms.erase(room.Name());
}

std::vector<Room*> RoomTable::All() {
  std::vector<Room*> all;
  for (auto& [name, room] : _rooms) all.push_back(room.get());
  return all;
}

}  // namespace server
