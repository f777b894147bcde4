/*
 * Turns the body of a notification post into a checked `NotificationRequest`, or throws
 * `BadRequest` at the first thing that does not fit. `Parse` checks the shape of the JSON first,
 * then takes each value through `TextOf`, which checks type, length and encoding. The request is
 * filled only from values that passed.
 */
#include "server/push/notification_request.h"

#include <nlohmann/json.hpp>

#include "server/http/bad_request.h"
#include "wire/universal_date_time.h"
#include "wire/utf.h"

namespace server {

namespace {

// Returns a reference into `object`, which must outlive its use.
const nlohmann::json& Member(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) throw BadRequest(std::string("the notification has no \"") + key + "\"");
  return *found;
}

std::string TextOf(const nlohmann::json& value, const char* what, size_t maxBytes) {
  if (!value.is_string()) throw BadRequest(std::string(what) + " is not a text");
  const std::string& text = value.get_ref<const std::string&>();
  // The length is in bytes, not characters: "é" counts as 2.
  if (text.empty() || text.size() > maxBytes) {
    throw BadRequest(std::string(what) + " must be 1 to " + std::to_string(maxBytes) + " bytes");
  }
  if (!wire::IsUtf8(text)) throw BadRequest(std::string(what) + " is not UTF-8");
  return text;
}

}  // namespace

NotificationRequest NotificationRequest::Parse(std::string_view body) {
  // With exceptions switched off, a syntax error gives a discarded value, which the next line
  // turns into a `BadRequest`.
  const nlohmann::json map = nlohmann::json::parse(body, nullptr, false);
  if (map.is_discarded() || !map.is_object()) throw BadRequest("the notification is not a JSON object");
  // Three keys here and three successful `Member` lookups below together mean that no other key is
  // present.
  if (map.size() != 3)
    throw BadRequest("the notification must have exactly \"contents\", \"include_player_ids\" and \"send_after\"");
  const nlohmann::json& contents = Member(map, "contents");
  if (!contents.is_object() || contents.size() != 1 || !contents.contains("en")) {
    throw BadRequest("\"contents\" must be an object with the one key \"en\"");
  }
  const nlohmann::json& players = Member(map, "include_player_ids");
  if (!players.is_array() || players.size() != 1) throw BadRequest("\"include_player_ids\" must list one player id");
  const nlohmann::json& sendAfter = Member(map, "send_after");
  NotificationRequest request;
  request.text = TextOf(contents.at("en"), "\"contents\".\"en\"", kMaxTextBytes);
  request.playerId = TextOf(players.at(0), "the player id", kMaxPlayerIdBytes);
  // The date text borrows the limit of the notification text; its form is judged by the parser.
  const std::optional<int64_t> sendAt = wire::ParseUniversalFull(TextOf(sendAfter, "\"send_after\"", kMaxTextBytes));
  if (!sendAt) throw BadRequest("\"send_after\" is not a universal full date and time");
  request.sendAtUnixSeconds = *sendAt;
  return request;
}

}  // namespace server
