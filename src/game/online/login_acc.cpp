#include "game/online/login_acc.h"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include <limits>

namespace game {
namespace {

constexpr const char* kRoomCount = "roomCount";
constexpr const char* kPlayerCount = "playerCount";

bool IsInt32(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= std::numeric_limits<int32_t>::max();
  if (!value.is_number_integer()) return false;
  const int64_t number = value.get<int64_t>();
  return number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
}

}  // namespace

std::string LoginAcc::GetJson() const {
  return fmt::format("{{\"{}\":{},\"{}\":{}}}", kRoomCount, roomCount, kPlayerCount, playerCount);
}

std::optional<std::string> LoginAcc::Overwrite(std::string_view json) {
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded()) return "not JSON";
  if (!parsed.is_object()) return "not a JSON object";
  for (const char* member : {kRoomCount, kPlayerCount}) {
    const auto found = parsed.find(member);
    if (found != parsed.end() && !IsInt32(*found)) return fmt::format("\"{}\" is not a 32-bit integer", member);
  }
  for (auto [member, field] : {std::pair{kRoomCount, &roomCount}, std::pair{kPlayerCount, &playerCount}}) {
    const auto found = parsed.find(member);
    if (found != parsed.end()) *field = static_cast<int32_t>(found->get<int64_t>());
  }
  return std::nullopt;
}

}  // namespace game
