#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// A notification as a device posts it: a JSON object with exactly the keys "contents" (an object
// with the one key "en", a text of 1 to kMaxTextBytes bytes of UTF-8), "include_player_ids" (a list
// of exactly one player id) and "send_after" (a universal full date-and-time text in UTC).
struct NotificationRequest {
  static constexpr size_t kMaxTextBytes = 512;
  static constexpr size_t kMaxPlayerIdBytes = 64;

  std::string text;
  std::string playerId;
  int64_t sendAtUnixSeconds = 0;

  // Throws BadRequest with a message that names the faulty key and never quotes the body.
  static NotificationRequest Parse(std::string_view body);
};

}  // namespace server
