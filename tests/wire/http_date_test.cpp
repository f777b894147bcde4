/*
 * Holds ParseHttpDate and FormatHttpDate to fixed pairs of text and time. The kBothWays rows go
 * through both functions, the kReadOnly rows through the parser alone, and the RejectCase rows are
 * texts for which the parser must return nothing. CaseName makes test names from the rows' `name`
 * fields, so these must stay distinct within one instantiation, as GoogleTest refuses duplicates.
 */
#include "wire/http_date.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <string>

namespace wire {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// `text` and `time` state the same UTC moment. The time is put together from calendar parts by
// std::chrono, so the expected value does not come from the functions under test.
struct DateCase {
  const char* name;
  const char* text;
  sys_seconds time;
};

// Both directions from one table: what the server writes is what the game reads.
constexpr DateCase kBothWays[] = {
    {"Epoch", "Thu, 01 Jan 1970 00:00:00 GMT", sys_days{1970y / January / 1}},
    {"Recent", "Wed, 23 Dec 2026 03:00:00 GMT", sys_days{2026y / December / 23} + 3h},
    {"LeapDayLastSecond", "Thu, 29 Feb 2024 23:59:59 GMT", sys_days{2024y / February / 29} + 23h + 59min + 59s},
    {"OneDigitFieldsPadded", "Sun, 05 Mar 2000 07:08:09 GMT", sys_days{2000y / March / 5} + 7h + 8min + 9s},
    {"FarFuture", "Tue, 31 Dec 2199 12:00:00 GMT", sys_days{2199y / December / 31} + 12h},
};
// Beyond what the system clock's nanoseconds hold (about 1678 to 2262), so only ever read.
constexpr DateCase kReadOnly[] = {
    {"FirstYear", "Mon, 01 Jan 0001 00:00:00 GMT", sys_days{year{1} / January / 1}},
    {"LastYear", "Fri, 31 Dec 9999 12:34:56 GMT", sys_days{9999y / December / 31} + 12h + 34min + 56s},
};

class ParseHttpDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ParseHttpDateTest, ReadsTheClockReadingAsUtc) {
  const std::optional<sys_seconds> parsed = ParseHttpDate(GetParam().text);
  // ASSERT ends the test here, before an empty optional would be dereferenced below.
  ASSERT_TRUE(parsed) << GetParam().text;
  EXPECT_EQ(*parsed, GetParam().time);
}

// The prefixes BothWays and ReadOnly keep the two instantiations of this fixture apart in the test
// names.
INSTANTIATE_TEST_SUITE_P(BothWays, ParseHttpDateTest, ::testing::ValuesIn(kBothWays), test_support::CaseName());
INSTANTIATE_TEST_SUITE_P(ReadOnly, ParseHttpDateTest, ::testing::ValuesIn(kReadOnly), test_support::CaseName());

// A fixture of its own, because a TEST_P runs for every instantiation of its fixture: sharing
// ParseHttpDateTest would hand the kReadOnly rows to the formatter.
class FormatHttpDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(FormatHttpDateTest, WritesTheImfFixdateForm) { EXPECT_EQ(FormatHttpDate(GetParam().time), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(BothWays, FormatHttpDateTest, ::testing::ValuesIn(kBothWays), test_support::CaseName());

// Rounding up the last millisecond of 1999 would give 1 Jan 2000, changing every field of the
// text, the day of the week included.
TEST(FormatHttpDateTest, DropsTheFractionInsteadOfRoundingIntoTheNextSecond) {
  EXPECT_EQ(FormatHttpDate(sys_days{1999y / December / 31} + 23h + 59min + 59s + 999ms),
            "Fri, 31 Dec 1999 23:59:59 GMT");
}

struct RejectCase {
  const char* name;
  const char* text;
};

class ParseHttpDateRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ParseHttpDateRejectTest, GivesNothing) { EXPECT_FALSE(ParseHttpDate(GetParam().text)) << GetParam().text; }

// Several rows are chosen so that a laxer parser would accept them. 30 Feb 2024 carried over would
// be 1 March, which is a Friday, so the day of the week does not give it away and the day itself
// must be checked. Likewise 1 January of year 0 is a Saturday in the calendar run backwards, so
// only the year is at fault. The RFC 850 and asctime rows are older HTTP date forms, refused here,
// and the zone must read GMT even though UTC means the same time.
INSTANTIATE_TEST_SUITE_P(Texts, ParseHttpDateRejectTest,
                         ::testing::Values(RejectCase{"Empty", ""},
                                           RejectCase{"OneDigit", "0"},
                                           RejectCase{"NoZone", "Wed, 23 Dec 2026 03:00:00"},
                                           RejectCase{"AnotherZoneName", "Wed, 23 Dec 2026 03:00:00 UTC"},
                                           RejectCase{"WrongDayOfTheWeek", "Thu, 23 Dec 2026 03:00:00 GMT"},
                                           RejectCase{"MissingSpace", "Wed,23 Dec 2026 03:00:00 GMT"},
                                           RejectCase{"OneDigitDay", "Wed, 3 Dec 2026 03:00:00 GMT"},
                                           RejectCase{"WrongCase", "wed, 23 dec 2026 03:00:00 GMT"},
                                           RejectCase{"Rfc850Form", "Wednesday, 23-Dec-26 03:00:00 GMT"},
                                           RejectCase{"AsctimeForm", "Wed Dec 23 03:00:00 2026"},
                                           RejectCase{"NoSuchDay", "Fri, 30 Feb 2024 00:00:00 GMT"},
                                           RejectCase{"NoSuchMonth", "Wed, 23 Dex 2026 03:00:00 GMT"},
                                           RejectCase{"Hour24", "Wed, 23 Dec 2026 24:00:00 GMT"},
                                           RejectCase{"Minute60", "Wed, 23 Dec 2026 03:60:00 GMT"},
                                           RejectCase{"LeapSecond", "Wed, 23 Dec 2026 03:00:60 GMT"},
                                           RejectCase{"Year0", "Sat, 01 Jan 0000 00:00:00 GMT"},
                                           RejectCase{"TrailingSpace", "Wed, 23 Dec 2026 03:00:00 GMT "},
                                           RejectCase{"SignInANumber", "Wed, 2+ Dec 2026 03:00:00 GMT"}),
                         test_support::CaseName());

}  // namespace
}  // namespace wire
