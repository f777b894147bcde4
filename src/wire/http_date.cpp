/*
 * Converts between a UTC time in whole seconds and the fixed-width HTTP date text. Parsing matches
 * the text against a shape first, then cuts the fields at fixed offsets, and checks the calendar
 * last; formatting splits the time into a date and a clock and prints them. Both directions share
 * the two name tables.
 */
#include "wire/http_date.h"

#include <fmt/format.h>

#include <array>

namespace wire {
namespace {

// Sunday comes first because the index is compared with, and looked up by, chrono's c_encoding,
// where Sunday is 0.
constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// "ddd, dd MMM yyyy HH:mm:ss GMT" with '#' where the fields go.
constexpr std::string_view kShape = "###, ## ### #### ##:##:## GMT";

template <size_t N>
std::optional<unsigned> IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<unsigned>(i);
  }
  return std::nullopt;
}

// Accepts ASCII digits alone, so a sign or a space gives nothing. "23" runs 0, 2, 2 * 10 + 3 = 23.
// Callers pass at most 4 characters, so the int cannot overflow.
std::optional<int> Digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool FixedCharactersMatch(std::string_view text) {
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] != '#' && text[i] != kShape[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text) {
  using namespace std::chrono;
  // Has to come first: it proves the text is 29 characters long, so the substr offsets below
  // cannot throw.
  if (!FixedCharactersMatch(text)) return std::nullopt;
  const auto weekday = IndexOf(kDays, text.substr(0, 3));
  const auto day = Digits(text.substr(5, 2));
  const auto month = IndexOf(kMonths, text.substr(8, 3));
  const auto yearNumber = Digits(text.substr(12, 4));
  const auto hour = Digits(text.substr(17, 2));
  const auto minute = Digits(text.substr(20, 2));
  const auto second = Digits(text.substr(23, 2));
  if (!weekday || !day || !month || !yearNumber || !hour || !minute || !second) return std::nullopt;
  // The table index starts at 0 and chrono months at 1: "Dec" is index 11 and month 12.
  const year_month_day date{year{*yearNumber}, std::chrono::month{*month + 1}, std::chrono::day{static_cast<unsigned>(*day)}};
  // Needed before the conversion to sys_days, which would quietly turn 30 Feb into a day in March.
  // A leap second (":60") is refused too.
  if (*yearNumber == 0 || !date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  const sys_days days{date};
  if (std::chrono::weekday{days}.c_encoding() != *weekday) return std::nullopt;
  return days + hours{*hour} + minutes{*minute} + seconds{*second};
}

std::string FormatHttpDate(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // floor goes to the earlier second even before 1970, where a cast would go towards zero: -0.5 s
  // becomes -1 s.
  const sys_seconds whole = floor<seconds>(time);
  const sys_days days = floor<std::chrono::days>(whole);
  const year_month_day date{days};
  const hh_mm_ss clock{whole - days};
  return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT", kDays[weekday{days}.c_encoding()],
                     static_cast<unsigned>(date.day()), kMonths[static_cast<unsigned>(date.month()) - 1],
                     static_cast<int>(date.year()), clock.hours().count(), clock.minutes().count(),
                     clock.seconds().count());
}

}  // namespace wire
