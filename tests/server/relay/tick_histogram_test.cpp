// A pass lands in the first bucket whose bound it does not exceed; one above every bound counts
// only in the total.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "server/relay/tick_histogram.h"

namespace server {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

struct TickCase {
  std::string name;
  nanoseconds duration;
  std::optional<size_t> bucket;  // nothing: above the last bound
};

class TickHistogramTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickHistogramTest, LandsInItsBucketAndTheTotals) {
  const TickCase& tick = GetParam();
  TickHistogram histogram;
  histogram.Observe(tick.duration);
  for (size_t i = 0; i < TickHistogram::kBounds.size(); ++i) {
    EXPECT_EQ(histogram.InBucket(i), tick.bucket == i ? 1u : 0u) << "bucket " << i;
  }
  EXPECT_EQ(histogram.Count(), 1u);
  EXPECT_DOUBLE_EQ(histogram.SumSeconds(), std::chrono::duration<double>(tick.duration).count());
}

INSTANTIATE_TEST_SUITE_P(
    Durations, TickHistogramTest,
    ::testing::Values(TickCase{"Zero", nanoseconds(0), 0}, TickCase{"OnTheFirstBound", microseconds(50), 0},
                      TickCase{"JustAboveTheFirstBound", microseconds(50) + nanoseconds(1), 1},
                      TickCase{"OneMillisecond", microseconds(1000), 4},
                      TickCase{"ThreeMilliseconds", microseconds(3000), 6},
                      TickCase{"OnTheLastBound", microseconds(100000), 9},
                      TickCase{"AboveTheLastBound", microseconds(250000), std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(TickHistogramSumTest, AddsUpEveryPass) {
  TickHistogram histogram;
  histogram.Observe(microseconds(300));
  histogram.Observe(microseconds(700));
  EXPECT_EQ(histogram.Count(), 2u);
  EXPECT_NEAR(histogram.SumSeconds(), 0.001, 1e-12);
}

}  // namespace
}  // namespace server
