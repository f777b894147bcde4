#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>

#include "wire/net_value.h"
#include "wire/net_value_codec.h"

namespace server {

// The bytes `values` take on the wire; the largest size_t when they cannot travel at all.
inline size_t EncodedSize(std::span<const wire::NetValue> values) {
  std::string error;
  const auto bytes = wire::NetValueCodec::EncodeList(values, error);
  return bytes ? bytes->size() : std::numeric_limits<size_t>::max();
}

inline size_t EncodedSize(const wire::NetTable& table) {
  const wire::NetValue value(table);
  return EncodedSize(std::span(&value, 1));
}

}  // namespace server
