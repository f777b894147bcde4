/*
 * Names the value kinds for messages, such as the mismatch errors of the relay decoder.
 */
#include "wire/net_value_type.h"

namespace wire {

std::string_view NetValueTypeName(NetValueType type) {
  switch (type) {
    case NetValueType::Bool: return "bool";
    case NetValueType::Int32: return "int32";
    case NetValueType::Float: return "float";
    case NetValueType::String: return "string";
    case NetValueType::Int32Array: return "int32[]";
    case NetValueType::FloatArray: return "float[]";
    case NetValueType::Vec2: return "Vec2";
    case NetValueType::Vec3: return "Vec3";
    case NetValueType::Table: return "table";
  }
  // For a number outside the enum, such as 0 cast to it. The views point at literals, so they stay
  // valid.
  return "unknown";
}

}  // namespace wire
