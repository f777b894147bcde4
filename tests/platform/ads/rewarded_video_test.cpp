#include "platform/ads/rewarded_video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_name.h"

namespace platform {
namespace {

struct Step {
  enum Kind { LoadVideo, LoadNoFill, LoadFailure, Show, Advance, Close, Click } kind;
  double seconds = 0;
};

constexpr double kVideoSeconds = 6;

AdCreative Video() {
  AdCreative video;
  video.id = "video-bounce";
  video.clickUrl = "https://plunkfield.example/ads/bounce";
  video.seconds = static_cast<int>(kVideoSeconds);
  return video;
}

struct VideoCase {
  std::string name;
  std::vector<Step> steps;
  int rewards;
  int closes;
  std::vector<std::string> events;  // every event in order, for the cases that are about order
};

class RewardedVideoTest : public ::testing::TestWithParam<VideoCase> {};

TEST_P(RewardedVideoTest, PaysOnlyForAVideoWatchedToItsEnd) {
  RewardedVideo video;
  std::vector<std::string> events;
  int rewards = 0;
  int closes = 0;
  video.Rewarded.Add([&] {
    ++rewards;
    events.push_back("rewarded");
  });
  video.Closed.Add([&] {
    ++closes;
    events.push_back("closed");
  });
  video.FailedToLoad.Add([&](const std::string& message) { events.push_back("failed: " + message); });
  video.LeavingApplication.Add([&](const std::string& link) { events.push_back("leaving: " + link); });
  for (const Step& step : GetParam().steps) {
    switch (step.kind) {
      case Step::LoadVideo:
        video.Load(Video());
        break;
      case Step::LoadNoFill:
        video.Load(AdNoFill{});
        break;
      case Step::LoadFailure:
        video.Load(AdFailure{"HTTP 400: unknown unit"});
        break;
      case Step::Show:
        video.Show();
        break;
      case Step::Advance:
        video.Advance(step.seconds);
        break;
      case Step::Close:
        video.Close();
        break;
      case Step::Click:
        video.Click();
        break;
    }
  }
  EXPECT_EQ(rewards, GetParam().rewards);
  EXPECT_EQ(closes, GetParam().closes);
  if (!GetParam().events.empty()) {
    EXPECT_EQ(events, GetParam().events);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Showings, RewardedVideoTest,
    ::testing::Values(
        VideoCase{"watched to its end", {{Step::LoadVideo}, {Step::Show}, {Step::Advance, kVideoSeconds}, {Step::Close}},
                  1, 1, {"rewarded", "closed"}},
        VideoCase{"watched in steps",
                  {{Step::LoadVideo}, {Step::Show}, {Step::Advance, 2}, {Step::Advance, 2}, {Step::Advance, 2}},
                  1, 0, {}},
        VideoCase{"closed one moment early",
                  {{Step::LoadVideo}, {Step::Show}, {Step::Advance, kVideoSeconds - 0.01}, {Step::Close}}, 0, 1,
                  {"closed"}},
        VideoCase{"played on past its end",
                  {{Step::LoadVideo}, {Step::Show}, {Step::Advance, kVideoSeconds}, {Step::Advance, 30}, {Step::Close}},
                  1, 1, {}},
        VideoCase{"shown without a load", {{Step::Show}, {Step::Advance, kVideoSeconds}, {Step::Close}}, 0, 0, {}},
        VideoCase{"shown twice from one load",
                  {{Step::LoadVideo}, {Step::Show}, {Step::Advance, kVideoSeconds}, {Step::Close}, {Step::Show},
                   {Step::Advance, kVideoSeconds}, {Step::Close}},
                  1, 1, {}},
        VideoCase{"two loads and two showings",
                  {{Step::LoadVideo}, {Step::Show}, {Step::Advance, kVideoSeconds}, {Step::Close}, {Step::LoadVideo},
                   {Step::Show}, {Step::Advance, kVideoSeconds}, {Step::Close}},
                  2, 2, {}},
        VideoCase{"no fill", {{Step::LoadNoFill}, {Step::Show}}, 0, 0, {"failed: No fill"}},
        VideoCase{"a failed load drops the video before",
                  {{Step::LoadVideo}, {Step::LoadFailure}, {Step::Show}, {Step::Advance, kVideoSeconds}}, 0, 0,
                  {"failed: HTTP 400: unknown unit"}},
        VideoCase{"clicked while playing",
                  {{Step::LoadVideo}, {Step::Show}, {Step::Click}, {Step::Close}}, 0, 1,
                  {"leaving: https://plunkfield.example/ads/bounce", "closed"}}),
    test_support::CaseName());

TEST(RewardedVideoStateTest, ShowingTakesTheLoadedVideoAndCountsDown) {
  RewardedVideo video;
  video.Load(Video());
  ASSERT_TRUE(video.IsLoaded());
  ASSERT_TRUE(video.Show());
  EXPECT_FALSE(video.IsLoaded());
  EXPECT_TRUE(video.IsPlaying());
  video.Advance(1.5);
  EXPECT_DOUBLE_EQ(video.SecondsLeft(), kVideoSeconds - 1.5);
  video.Close();
  EXPECT_FALSE(video.IsPlaying());
  EXPECT_FALSE(video.Show());
}

}  // namespace
}  // namespace platform
