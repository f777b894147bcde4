#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The shared statistics record: how many rooms are open and how many players are online, kept by
// every device and stored whole as the data text of the one account they share. Its JSON text is
// what every device reads back, so its form is fixed: {"roomCount":N,"playerCount":M}.
struct LoginAcc {
  int32_t roomCount = 0;
  int32_t playerCount = 0;

  // The record as {"roomCount":N,"playerCount":M}, members in that order, no white space.
  std::string GetJson() const;

  // Reads `json` into this record in place: a member present replaces its field, an absent one
  // leaves it, other members are ignored. A text that is not a JSON object, or whose "roomCount" or
  // "playerCount" is not a 32-bit integer, changes nothing; the answer then says why. Nothing when
  // the text was read.
  std::optional<std::string> Overwrite(std::string_view json);

  bool operator==(const LoginAcc&) const = default;
};

}  // namespace game
