#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wire/net_value.h"

namespace wire {

// The one binary form of NetValue, shared by the game's client and the server.
//
//   value  := tag:u8 payload                      (tags of NetValueType; 0 and >9 are invalid)
//   bool   := u8 0 or 1
//   int32  := 4 bytes, little-endian two's complement
//   float  := 4 bytes, little-endian IEEE 754 bits; finite only
//   string := count:u32 then count bytes of well-formed UTF-8
//   int32[], float[] := count:u32 then count elements
//   Vec2, Vec3 := 2 or 3 floats
//   table  := count:u32 then count × (key:string value), keys strictly ascending by byte
//   list   := count:u32 then count values           (argument lists, whole messages)
//
// Every count is at most kMaxCount and tables nest at most kMaxDepth deep, so a decoded value never
// costs more memory than a small multiple of its input. The form is canonical: decoding accepts only
// what encoding produces, and encoding a decoded value gives back the same bytes.
//
// Decoding checks every length and tag against the bytes actually present and fails with a message
// naming the byte offset and the problem; it never reads outside `bytes`. Pure functions, any thread.
class NetValueCodec {
 public:
  static constexpr uint32_t kMaxCount = 65536;
  static constexpr size_t kMaxDepth = 16;

  // Nothing (and `error` set) when the value cannot travel: a non-finite float, a count above
  // kMaxCount, tables nested too deep, a string that is not UTF-8.
  static std::optional<std::vector<uint8_t>> Encode(const NetValue& value, std::string& error);
  static std::optional<std::vector<uint8_t>> EncodeList(std::span<const NetValue> values, std::string& error);

  // The whole of `bytes` must be one value (one list); left-over bytes are an error.
  static std::optional<NetValue> Decode(std::span<const uint8_t> bytes, std::string& error);
  static std::optional<std::vector<NetValue>> DecodeList(std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace wire
