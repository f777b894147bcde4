/*
 * Writes a UTC moment as long date text and reads such text back, both from one table of names and
 * separators per culture. Parsing tries each culture on the whole text, so an English weekday with
 * an Indonesian month is refused. The Take helpers eat the text from the front, and whatever is
 * left at the end makes it invalid. Nothing here depends on the process locale or time zone.
 */
#include "wire/universal_date_time.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace wire {

namespace {

struct CultureNames {
  DateCulture culture;
  std::array<std::string_view, 7> weekdays;  // from Sunday
  std::array<std::string_view, 12> months;
  char timeSeparator;
};

constexpr std::array<CultureNames, 2> kCultures = {{
    {DateCulture::English,
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
     {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
      "December"},
     ':'},
    {DateCulture::Indonesian,
     {"Minggu", "Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu"},
     {"Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus", "September", "Oktober", "November",
      "Desember"},
     '.'},
}};

// Picks by position, so the order of kCultures must stay as it is; ParseUniversalFull tries the
// cultures in that order too.
const CultureNames& NamesOf(DateCulture culture) {
  return culture == DateCulture::Indonesian ? kCultures[1] : kCultures[0];
}

// Reads exactly `digits` decimal digits from the front of `text`.
std::optional<int> TakeNumber(std::string_view& text, size_t digits) {
  if (text.size() < digits) return std::nullopt;
  int value = 0;
  for (size_t i = 0; i < digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  // The text moves on only after all digits have passed, so a failed read leaves it untouched.
  text.remove_prefix(digits);
  return value;
}

bool TakeText(std::string_view& text, std::string_view expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

template <size_t N>
std::optional<size_t> TakeName(std::string_view& text, const std::array<std::string_view, N>& names) {
  // The first match is enough because no name in a list is the start of another.
  for (size_t i = 0; i < N; ++i) {
    if (TakeText(text, names[i])) return i;
  }
  return std::nullopt;
}

std::optional<int64_t> ParseIn(std::string_view text, const CultureNames& names) {
  using namespace std::chrono;
  const std::optional<size_t> weekday = TakeName(text, names.weekdays);
  if (!weekday || !TakeText(text, ", ")) return std::nullopt;
  const std::optional<int> day = TakeNumber(text, 2);
  if (!day || !TakeText(text, " ")) return std::nullopt;
  const std::optional<size_t> month = TakeName(text, names.months);
  if (!month || !TakeText(text, " ")) return std::nullopt;
  const std::optional<int> year = TakeNumber(text, 4);
  if (!year || !TakeText(text, " ")) return std::nullopt;
  // A view of length 1, since the separator is a single char with no terminating zero.
  const std::string_view separator(&names.timeSeparator, 1);
  const std::optional<int> hours = TakeNumber(text, 2);
  if (!hours || !TakeText(text, separator)) return std::nullopt;
  const std::optional<int> minutes = TakeNumber(text, 2);
  if (!minutes || !TakeText(text, separator)) return std::nullopt;
  const std::optional<int> seconds = TakeNumber(text, 2);
  if (!seconds || !text.empty() || *hours > 23 || *minutes > 59 || *seconds > 59) return std::nullopt;
  // TakeName counts months from 0 and chrono from 1: "December" is found at 11 and becomes 12.
  const year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month + 1)},
                            std::chrono::day{static_cast<unsigned>(*day)}};
  // Must come before the conversion to days, which would turn 30 February into a day in March.
  if (!date.ok()) return std::nullopt;
  const sys_days days{date};
  // c_encoding counts from Sunday as 0, the order of the weekday table.
  if (std::chrono::weekday{days}.c_encoding() != *weekday) return std::nullopt;
  // For 25 December 2026 02:25:30, 20812 days give 1798156800 seconds, and 7200 + 1500 + 30 more
  // make 1798165530.
  return duration_cast<std::chrono::seconds>(days.time_since_epoch()).count() + *hours * 3600 + *minutes * 60 +
         *seconds;
}

}  // namespace

DateCulture CultureOfLocale(std::string_view locale) {
  // The size test keeps locale[2] in range for a bare "id"; a longer word such as "idx" stays
  // English.
  const bool indonesian = locale.starts_with("id") && (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' ||
                                                       locale[2] == '.' || locale[2] == '@');
  return indonesian ? DateCulture::Indonesian : DateCulture::English;
}

std::string FormatUniversalFull(int64_t unixSeconds, DateCulture culture) {
  using namespace std::chrono;
  const CultureNames& names = NamesOf(culture);
  const sys_seconds moment{std::chrono::seconds{unixSeconds}};
  // floor rounds down before 1970 as well: -1 becomes 31 December 1969 with 23:59:59 left over,
  // where truncation would give a negative time.
  const sys_days days = floor<std::chrono::days>(moment);
  const year_month_day date{days};
  const hh_mm_ss time{moment - days};
  char digits[64];
  std::snprintf(digits, sizeof digits, "%02u %s %04d %02d%c%02d%c%02d", static_cast<unsigned>(date.day()),
                std::string(names.months[static_cast<unsigned>(date.month()) - 1]).c_str(),
                static_cast<int>(date.year()), static_cast<int>(time.hours().count()), names.timeSeparator,
                static_cast<int>(time.minutes().count()), names.timeSeparator,
                static_cast<int>(time.seconds().count()));
  return std::string(names.weekdays[std::chrono::weekday{days}.c_encoding()]) + ", " + digits;
}

std::optional<int64_t> ParseUniversalFull(std::string_view text) {
  for (const CultureNames& names : kCultures) {
    if (const std::optional<int64_t> moment = ParseIn(text, names)) return moment;
  }
  return std::nullopt;
}

}  // namespace wire
