#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class Room;

// The rooms one relay worker runs, owned here and found by name. The worker's thread only.
class RoomTable {
 public:
  RoomTable();
  ~RoomTable();

  Room* Find(std::string_view name);
  // The room's name must be free here (Find gave nothing).
  Room& Add(std::unique_ptr<Room> room);
  // `room` is destroyed.
  void Remove(const Room& room);
  size_t Count() const { return _rooms.size(); }
  std::vector<Room*> All();

 private:
  std::map<std::string, std::unique_ptr<Room>, std::less<>> _rooms;
};

}  // namespace server
