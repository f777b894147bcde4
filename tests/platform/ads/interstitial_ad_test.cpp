#include "platform/ads/interstitial_ad.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_name.h"

namespace platform {
namespace {

AdCreative FiveSecondAdvert() {
  AdCreative advert;
  advert.id = "full-goalposts";
  advert.seconds = 5;
  return advert;
}

TEST(InterstitialAdTest, ShowsOnceAndClosesOnlyWhenTheCountdownHasRunOut) {
  InterstitialAd advert;
  EXPECT_FALSE(advert.Show());
  advert.Load(FiveSecondAdvert());
  ASSERT_TRUE(advert.IsLoaded());
  ASSERT_TRUE(advert.Show());
  EXPECT_FALSE(advert.IsLoaded());
  EXPECT_EQ(advert.CountdownSeconds(), 5);
  advert.Advance(4.2);
  EXPECT_EQ(advert.CountdownSeconds(), 1);
  EXPECT_FALSE(advert.Close());
  EXPECT_TRUE(advert.IsShowing());
  advert.Advance(0.8);
  EXPECT_EQ(advert.CountdownSeconds(), 0);
  EXPECT_TRUE(advert.Close());
  EXPECT_FALSE(advert.IsShowing());
  EXPECT_FALSE(advert.Show());
}

struct UnfilledCase {
  std::string name;
  AdAnswer answer;
};

class UnfilledInterstitialTest : public ::testing::TestWithParam<UnfilledCase> {};

TEST_P(UnfilledInterstitialTest, NeverLoadsAndShowsNothing) {
  InterstitialAd advert;
  advert.Load(GetParam().answer);
  EXPECT_FALSE(advert.IsLoaded());
  EXPECT_FALSE(advert.Show());
  EXPECT_FALSE(advert.IsShowing());
}

INSTANTIATE_TEST_SUITE_P(Answers, UnfilledInterstitialTest,
                         ::testing::Values(UnfilledCase{"no fill", AdNoFill{}},
                                           UnfilledCase{"failure", AdFailure{"HTTP 429: too many requests"}}),
                         test_support::CaseName());

}  // namespace
}  // namespace platform
