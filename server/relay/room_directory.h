#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace server {

class Room;

// Where the relay's rooms are found by name. In one process the directory holds the rooms itself;
// across machines it would map names to the node that runs each room.
class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;

  virtual Room* Find(std::string_view name) = 0;
  // The room's name must be free (Find gave nothing).
  virtual Room& Add(std::unique_ptr<Room> room) = 0;
  // `room` is destroyed.
  virtual void Remove(const Room& room) = 0;
  virtual size_t Count() const = 0;
  // The rooms a lobby lists, in no particular order.
  virtual std::vector<const Room*> Listed() const = 0;
  virtual std::vector<Room*> All() = 0;
};

}  // namespace server
