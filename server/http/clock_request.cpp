#include "server/http/clock_request.h"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include <chrono>
#include <cmath>
#include <string>

#include "server/http/bad_request.h"

namespace server {
namespace {

constexpr const char* kOffsetKey = "offset_seconds";
constexpr const char* kUnixKey = "unix_seconds";
// 2199-12-31 23:59:59 UTC: well inside the system clock's range (nanoseconds to 2262).
constexpr double kLastUnixSecond = 7258118399.0;

nlohmann::json ParseObject(std::string_view body) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(body);
  } catch (const nlohmann::json::parse_error& error) {
    // The library's own message quotes the bytes it choked on, which may not be UTF-8.
    throw BadRequest(fmt::format("the body is not JSON (at byte {})", error.byte));
  }
  if (!json.is_object() || json.size() != 1 || !(json.contains(kOffsetKey) || json.contains(kUnixKey))) {
    throw BadRequest(fmt::format("the body must be an object with exactly one of \"{}\" and \"{}\"", kOffsetKey,
                                 kUnixKey));
  }
  return json;
}

double SecondsIn(const nlohmann::json& json, const char* key) {
  const nlohmann::json& value = json.at(key);
  if (!value.is_number() || !std::isfinite(value.get<double>())) {
    throw BadRequest(fmt::format("\"{}\" must be a number of seconds", key));
  }
  return value.get<double>();
}

std::chrono::system_clock::duration FromSeconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

void ApplyClockRequest(ServerClock& clock, std::string_view body) {
  const nlohmann::json json = ParseObject(body);
  const bool absolute = json.contains(kUnixKey);
  const double seconds = SecondsIn(json, absolute ? kUnixKey : kOffsetKey);
  const double unixNow =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const double target = absolute ? seconds : unixNow + seconds;
  if (target < 0 || target > kLastUnixSecond) {
    throw BadRequest(fmt::format("\"{}\" puts the clock outside the years 1970 to 2199", absolute ? kUnixKey : kOffsetKey));
  }
  if (absolute) {
    clock.SetNow(std::chrono::system_clock::time_point(FromSeconds(seconds)));
  } else {
    clock.SetOffset(FromSeconds(seconds));
  }
}

}  // namespace server
