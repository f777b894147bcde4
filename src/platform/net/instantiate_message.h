#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/vectors.h"
#include "wire/net_value.h"

namespace platform {

// A network instantiation: enough for every peer to build the same object with the same view ids.
struct InstantiateMessage {
  std::string templateName;
  engine::Vec3 position;
  engine::Vec3 eulerDegrees;
  uint8_t group = 0;                 // interest group
  std::vector<wire::NetValue> data;        // instantiation data, handed to the new views
  int32_t creatorActor = 0;          // owns the new views
  std::vector<int32_t> viewIds;      // in the order the views were given them
};

}  // namespace platform
