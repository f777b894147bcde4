/*
 * Feeds refusals into a RefusalLog and reads the resulting lines back through a log capture. The
 * time is an argument of Record and Flush, so the tests move through whole intervals without
 * sleeping. Flush writes the counts whose interval has run out, FlushAll takes no time and writes
 * what is still pending, and LogTotals sums up by kind.
 */
#include "server/accounts/refusal_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Clock = RefusalLog::Clock;

const Clock::time_point kStart{};

class RefusalLogTest : public ::testing::Test {
 protected:
  // Cuts each captured line from "refused " onwards, so whatever the logger puts in front does not
  // matter to the comparisons. Lines without that word are dropped, and the order of logging is
  // kept.
  std::vector<std::string> Refusals() const {
    std::vector<std::string> lines;
    for (const std::string& line : capture.Lines()) {
      if (line.find("refused ") != std::string::npos) lines.push_back(line.substr(line.find("refused ")));
    }
    return lines;
  }

  // Declared before log, so the capture is in place for as long as log exists.
  engine::LogCapture capture;
  // An interval of 10 s and room for three peers; the expected texts and the overflow test below
  // depend on both numbers.
  RefusalLog log{10s, 3};
};

TEST_F(RefusalLogTest, AFloodFromOnePeerIsOneLinePerKindAndInterval) {
  // One request per millisecond: the last falls at 499 ms, well inside the 10 s interval.
  for (int request = 0; request < 500; ++request) {
    log.Record("203.0.113.9", RefusalKind::AddressRate, kStart + 1ms * request);
  }
  log.Record("203.0.113.9", RefusalKind::BadRequest, kStart + 2s);
  log.Flush(kStart + 9s);
  EXPECT_THAT(Refusals(), IsEmpty()) << "the interval has not run out";
  log.Flush(kStart + 10s);
  // ElementsAre also fixes the order: the bad request comes first although it was recorded after
  // the flood.
  EXPECT_THAT(Refusals(), ElementsAre("refused 1 request from 203.0.113.9 (400 bad request) in the last 10 s",
                                      "refused 500 requests from 203.0.113.9 (429 address rate) in the last 10 s"));
  capture.Clear();
  log.Flush(kStart + 30s);
  EXPECT_THAT(Refusals(), IsEmpty()) << "counts are logged once";
}

TEST_F(RefusalLogTest, EachPeersIntervalStartsAtItsFirstRefusal) {
  log.Record("198.51.100.1", RefusalKind::WrongPassword, kStart);
  log.Record("198.51.100.2", RefusalKind::TooLarge, kStart + 5s);
  log.Flush(kStart + 10s);
  EXPECT_THAT(Refusals(), ElementsAre("refused 1 request from 198.51.100.1 (401 wrong password) in the last 10 s"));
  // The flush at 10 s ended this peer's first interval, so this refusal opens a new one at 11 s.
  // It is not due at 15 s, while the second peer's, opened at 5 s, is.
  log.Record("198.51.100.1", RefusalKind::WrongPassword, kStart + 11s);
  log.Flush(kStart + 15s);
  EXPECT_THAT(Refusals(), ElementsAre("refused 1 request from 198.51.100.1 (401 wrong password) in the last 10 s",
                                      "refused 1 request from 198.51.100.2 (413 too large) in the last 10 s"));
}

TEST_F(RefusalLogTest, PeersBeyondTheTableAreCountedTogether) {
  // Five peers against a table of three: the first three keep their own line, and the last two
  // share "other peers" with a count of 2.
  for (const char* peer : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"}) {
    log.Record(peer, RefusalKind::AccountFailures, kStart);
  }
  log.FlushAll();
  const std::string kind = " (429 failed password checks on the account) in the last 10 s";
  EXPECT_THAT(Refusals(), UnorderedElementsAre("refused 1 request from 10.0.0.1" + kind,
                                               "refused 1 request from 10.0.0.2" + kind,
                                               "refused 1 request from 10.0.0.3" + kind,
                                               "refused 2 requests from other peers" + kind));
}

TEST_F(RefusalLogTest, TotalsCountEveryRefusalByKindAndOutliveTheFlush) {
  log.Record("10.0.0.1", RefusalKind::BadRequest, kStart);
  log.Record("10.0.0.2", RefusalKind::BadRequest, kStart);
  log.Record("10.0.0.1", RefusalKind::TooLarge, kStart);
  log.FlushAll();
  capture.Clear();
  log.LogTotals();
  const std::string totals = "account requests refused since the start: 400 bad request: 2, 413 too large: 1";
  EXPECT_TRUE(capture.ContainsSubstring(totals)) << ::testing::PrintToString(capture.Lines());
}

TEST_F(RefusalLogTest, NoTotalsLineWhenNothingWasRefused) {
  log.LogTotals();
  EXPECT_FALSE(capture.ContainsSubstring("refused since the start"));
}

}  // namespace
}  // namespace server
