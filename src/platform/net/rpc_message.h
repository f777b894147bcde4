#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire/net_value.h"

namespace platform {

// One remote call on its way: which view, which method, its arguments and who raised it.
struct RpcMessage {
  int32_t viewId = 0;
  std::string method;
  std::vector<wire::NetValue> args;
  int32_t senderActor = 0;
};

}  // namespace platform
