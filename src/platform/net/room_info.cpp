#include "platform/net/room_info.h"

namespace platform {

const wire::NetValue* RoomInfo::Property(std::string_view key) const {
  const auto it = customProperties.find(key);
  return it == customProperties.end() ? nullptr : &it->second;
}

}  // namespace platform
