#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

// HTTP dates in the IMF-fixdate form, exactly "ddd, dd MMM yyyy HH:mm:ss GMT" with English day and
// month abbreviations ("Wed, 23 Dec 2026 03:00:00 GMT"), always UTC. The server writes them in its
// "Date" header and clock answers; the game reads them. Pure functions, any thread.

// The UTC time `text` names. Nothing for any other text: another form, a wrong case, a day of the
// week that does not match the date, an impossible date or clock time, a year 0.
std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text);

// `time` to the second (the fraction is dropped, never rounded up); reads back through
// ParseHttpDate as that second.
std::string FormatHttpDate(std::chrono::system_clock::time_point time);

}  // namespace wire
