#pragma once

#include <map>
#include <memory>
#include <string>

#include "server/relay/room_directory.h"

namespace server {

// The rooms of one relay process, owned here. One thread.
class InProcessRoomDirectory final : public RoomDirectory {
 public:
  InProcessRoomDirectory();
  ~InProcessRoomDirectory() override;

  Room* Find(std::string_view name) override;
  Room& Add(std::unique_ptr<Room> room) override;
  void Remove(const Room& room) override;
  size_t Count() const override { return _rooms.size(); }
  std::vector<const Room*> Listed() const override;
  std::vector<Room*> All() override;

 private:
  std::map<std::string, std::unique_ptr<Room>, std::less<>> _rooms;
};

}  // namespace server
