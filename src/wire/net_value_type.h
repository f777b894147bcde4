#pragma once

#include <cstdint>
#include <string_view>

namespace wire {

// The kinds of value a remote call or a room property can carry. The numbers are the tags on the
// wire, so they never change; 0 is never a valid tag.
enum class NetValueType : uint8_t {
  Bool = 1,
  Int32 = 2,
  Float = 3,
  String = 4,
  Int32Array = 5,
  FloatArray = 6,
  Vec2 = 7,
  Vec3 = 8,
  Table = 9,
};

// For log lines: "bool", "int32", "float", "string", "int32[]", "float[]", "Vec2", "Vec3", "table".
std::string_view NetValueTypeName(NetValueType type);

}  // namespace wire
