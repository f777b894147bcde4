/*
 * Calls AddRestart in a loop and checks which advert each restart brings. The turn comes at every
 * eleventh restart, starting with a video and then alternating with an interstitial, and the
 * object under test keeps the count between calls.
 */
#include "game/services/restart_adverts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace game {
namespace {

std::string NameOf(RestartAdvert advert) {
  switch (advert) {
    case RestartAdvert::None:
      return "none";
    case RestartAdvert::Video:
      return "video";
    case RestartAdvert::Interstitial:
      return "interstitial";
  }
  return "?";
}

TEST(RestartAdvertsTest, RestartsOneToThirtyThreeBringAVideoAnInterstitialAndAVideo) {
  const std::map<int32_t, RestartAdvert> adverts = {
      {11, RestartAdvert::Video}, {22, RestartAdvert::Interstitial}, {33, RestartAdvert::Video}};
  RestartAdverts restarts;
  for (int32_t restart = 1; restart <= 33; ++restart) {
    const RestartAdvert advert = restarts.AddRestart();
    const auto expected = adverts.find(restart);
    // A restart missing from the map must bring no advert, so 10 and 12 are checked as strictly as
    // 11.
    EXPECT_EQ(NameOf(advert), NameOf(expected == adverts.end() ? RestartAdvert::None : expected->second))
        << "restart " << restart;
    EXPECT_EQ(restarts.RestartCount(), restart);
  }
}

TEST(RestartAdvertsTest, TheTurnsKeepAlternatingFarIntoARun) {
  RestartAdverts restarts;
  int videos = 0;
  int interstitials = 0;
  // 440 restarts make 40 turns, shared equally as 20 videos and 20 interstitials.
  for (int32_t restart = 1; restart <= 11 * 40; ++restart) {
    const RestartAdvert advert = restarts.AddRestart();
    videos += advert == RestartAdvert::Video ? 1 : 0;
    interstitials += advert == RestartAdvert::Interstitial ? 1 : 0;
  }
  EXPECT_EQ(videos, 20);
  EXPECT_EQ(interstitials, 20);
}

}  // namespace
}  // namespace game
