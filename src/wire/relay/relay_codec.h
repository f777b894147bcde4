#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wire/relay/relay_messages.h"

namespace wire::relay {

// The one binary form of every relay message, for the game's client and the relay alike: a
// NetValueCodec list whose first value is the kind (int32) and whose others are the message's fields
// in their Tie order. A field's form:
//   bool, int32, float, string, Vec2, Vec3, int32[], float[], table: one value of that kind
//   enum: an int32 of a known number
//   list of values, of strings or of parts (players, rooms, view states): an int32 count, then each
//   element (a part as its own fields in order)
// Decoding checks every kind, count and enum number and that nothing is left over; it accepts only
// what encoding produces and never reads outside the bytes. Pure functions, any thread.
class RelayCodec {
 public:
  // Nothing (and `error` set) when a field cannot travel (see NetValueCodec::Encode).
  static std::optional<std::vector<uint8_t>> Encode(const Message& message, std::string& error);
  // Nothing (and `error` set, naming the field or byte) when the bytes are no message.
  static std::optional<Message> Decode(std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace wire::relay
