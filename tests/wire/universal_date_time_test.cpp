/*
 * Checks the long date text in its English and Indonesian forms, written from Unix seconds and
 * read back to them, and the choice of culture from a locale name. One table serves both
 * directions, so writer and reader can't drift apart unnoticed. Further tables hold texts the
 * reader must refuse and locales with their cultures.
 */
#include "wire/universal_date_time.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace wire {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// The count is in whole seconds since 1970-01-01 00:00 UTC, so the epoch case gives 0 and a time
// of 02:25:30 adds 7200 + 1500 + 30 = 8730 to its day.
int64_t UnixOf(sys_seconds moment) { return moment.time_since_epoch().count(); }

// The time is spelled out as calendar date plus hours, minutes and seconds, which lets std::chrono
// supply the expected number independently of the code under test.
struct FullCase {
  const char* name;
  DateCulture culture;
  const char* text;
  sys_seconds time;
};

// Both directions from one table: what the game writes is what the push service reads.
const FullCase kBothWays[] = {
    {"English Christmas", DateCulture::English, "Friday, 25 December 2026 02:25:30",
     sys_days{2026y / December / 25} + 2h + 25min + 30s},
    {"Indonesian Christmas", DateCulture::Indonesian, "Jumat, 25 Desember 2026 02.25.30",
     sys_days{2026y / December / 25} + 2h + 25min + 30s},
    {"English epoch", DateCulture::English, "Thursday, 01 January 1970 00:00:00", sys_days{1970y / January / 1}},
    {"Indonesian leap day last second", DateCulture::Indonesian, "Kamis, 29 Februari 2024 23.59.59",
     sys_days{2024y / February / 29} + 23h + 59min + 59s},
    {"English Sunday in May", DateCulture::English, "Sunday, 05 May 2024 07:08:09",
     sys_days{2024y / May / 5} + 7h + 8min + 9s},
    {"Indonesian Sunday in August", DateCulture::Indonesian, "Minggu, 04 Agustus 2024 18.00.00",
     sys_days{2024y / August / 4} + 18h},
};

class UniversalFullBothWays : public ::testing::TestWithParam<FullCase> {};

TEST_P(UniversalFullBothWays, WritesTheCulturesText) {
  EXPECT_EQ(FormatUniversalFull(UnixOf(GetParam().time), GetParam().culture), GetParam().text);
}

// The parser is given no culture, so it has to recognise the language and its separators from the
// text alone.
TEST_P(UniversalFullBothWays, ReadsTheMomentBack) {
  EXPECT_EQ(ParseUniversalFull(GetParam().text), UnixOf(GetParam().time));
}

INSTANTIATE_TEST_SUITE_P(Cases, UniversalFullBothWays, ::testing::ValuesIn(kBothWays), test_support::CaseName());

struct RefusedCase {
  const char* name;
  const char* text;
};

// 25 December 2026 is a Friday, so "Monday" contradicts the date. 30 February 2025 would roll over
// to 2 March, which is a Sunday, so comparing weekdays after such a roll-over would not catch it;
// the day must be checked against its month. Names and separators must also belong to one culture
// throughout.
const RefusedCase kRefused[] = {
    {"empty", ""},
    {"weekday not the dates", "Monday, 25 December 2026 02:25:30"},
    {"no such day", "Sunday, 30 February 2025 00:00:00"},
    {"hour 24", "Friday, 25 December 2026 24:00:00"},
    {"minute 60", "Friday, 25 December 2026 02:60:00"},
    {"english names with indonesian separators", "Friday, 25 December 2026 02.25.30"},
    {"indonesian weekday with english month", "Jumat, 25 December 2026 02.25.30"},
    {"one digit day", "Friday, 5 December 2026 02:25:30"},
    {"trailing text", "Friday, 25 December 2026 02:25:30 UTC"},
    {"abbreviated names", "Fri, 25 Dec 2026 02:25:30"},
    {"iso text", "2026-12-25T02:25:30Z"},
};

class UniversalFullRefused : public ::testing::TestWithParam<RefusedCase> {};

// Failure has to be nullopt and not 0, because 0 is the valid result for the epoch.
TEST_P(UniversalFullRefused, ReadsNothing) { EXPECT_EQ(ParseUniversalFull(GetParam().text), std::nullopt); }

INSTANTIATE_TEST_SUITE_P(Cases, UniversalFullRefused, ::testing::ValuesIn(kRefused), test_support::CaseName());

struct LocaleCase {
  const char* name;
  const char* locale;
  DateCulture culture;
};

// "ido" shows that starting with "id" is not enough: the language code has to end there, as it
// does in "id" and before the underscore in "id_ID.UTF-8". Names that are not Indonesian, the
// empty one included, give English.
const LocaleCase kLocales[] = {
    {"indonesian with encoding", "id_ID.UTF-8", DateCulture::Indonesian},
    {"bare indonesian", "id", DateCulture::Indonesian},
    {"british", "en_GB.UTF-8", DateCulture::English},
    {"c locale", "C", DateCulture::English},
    {"empty", "", DateCulture::English},
    {"icelandic not taken for indonesian", "is_IS", DateCulture::English},
    {"a language starting with id letters", "ido", DateCulture::English},
};

class CultureOfLocaleTable : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(CultureOfLocaleTable, ChoosesTheCulture) { EXPECT_EQ(CultureOfLocale(GetParam().locale), GetParam().culture); }

INSTANTIATE_TEST_SUITE_P(Cases, CultureOfLocaleTable, ::testing::ValuesIn(kLocales), test_support::CaseName());

}  // namespace
}  // namespace wire
