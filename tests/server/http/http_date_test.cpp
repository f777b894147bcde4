/*
 * Compares FormatHttpDate with hand-written dates in the fixed-width form that HTTP headers use.
 * The table covers the epoch, a leap day, padding, a fraction of a second and a date in 2199.
 */
#include "server/http/http_date.h"

#include <gtest/gtest.h>

#include "support/test_name.h"

namespace server {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// time is in UTC: sys_days gives midnight and the hours, minutes and seconds are added to it.
struct DateCase {
  const char* name;
  system_clock::time_point time;
  const char* expected;
};

class FormatHttpDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(FormatHttpDateTest, WritesTheImfFixdateForm) { EXPECT_EQ(FormatHttpDate(GetParam().time), GetParam().expected); }

// The padded case has the single digits 5, 7, 8 and 9, which must come out as "05" and "07:08:09"
// for the width to stay fixed.
INSTANTIATE_TEST_SUITE_P(
    Dates, FormatHttpDateTest,
    ::testing::Values(
        DateCase{"UnixEpoch", sys_days{1970y / January / 1}, "Thu, 01 Jan 1970 00:00:00 GMT"},
        DateCase{"DecemberMorning", sys_days{2026y / December / 23} + 3h, "Wed, 23 Dec 2026 03:00:00 GMT"},
        DateCase{"LeapDaysLastSecond", sys_days{2024y / February / 29} + 23h + 59min + 59s,
                 "Thu, 29 Feb 2024 23:59:59 GMT"},
        DateCase{"OneDigitFieldsPadded", sys_days{2000y / March / 5} + 7h + 8min + 9s, "Sun, 05 Mar 2000 07:08:09 GMT"},
        // A fraction of a second is dropped, not rounded up into the next second.
        DateCase{"FractionDropped", sys_days{1999y / December / 31} + 23h + 59min + 59s + 999ms,
                 "Fri, 31 Dec 1999 23:59:59 GMT"},
        DateCase{"LastYearServed", sys_days{2199y / December / 31} + 12h, "Tue, 31 Dec 2199 12:00:00 GMT"}),
    test_support::CaseName());

}  // namespace
}  // namespace server
