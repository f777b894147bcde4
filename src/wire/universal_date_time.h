#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

// The cultures whose universal full date-and-time text the game writes and the push service reads.
enum class DateCulture { English, Indonesian };

// The culture for a locale name such as "id_ID.UTF-8" (Indonesian) or "en_GB" (every other: English).
DateCulture CultureOfLocale(std::string_view locale);

// A UTC moment as the culture's universal full pattern, weekday and month written out:
//   English     "Friday, 25 December 2026 02:25:30"
//   Indonesian  "Jumat, 25 Desember 2026 02.25.30"
std::string FormatUniversalFull(int64_t unixSeconds, DateCulture culture);

// The moment written by FormatUniversalFull in any of the cultures; nothing for any other text,
// a date that does not exist or a weekday that is not the date's.
std::optional<int64_t> ParseUniversalFull(std::string_view text);

}  // namespace wire
