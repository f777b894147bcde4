// The advert API of the real plunkfield-server.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/server_process.h"
#include "support/test_name.h"

namespace ad_test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test_support::ServerProcess;

// The extras every request of the game carries, in its order.
const json kGameExtras = json::array({{"tag_for_under_age_of_consent", "true"}, {"max_ad_content_rating", "G"}});
// A rate no test can reach, so that repeated requests from the one default device are not answered
// with 429.
const std::vector<std::string> kNoDeviceLimit = {"--ads-requests-per-second", "1000000"};

// Builds a well-formed request by default; a test replaces just the part it is about. The extras
// are an array of [key, value] pairs rather than an object, which lets a key appear twice and
// gives the pairs an order.
json AdRequest(const std::string& unit, const std::string& device = "device-1", const json& extras = kGameExtras) {
  return {{"unit", unit}, {"device", device}, {"extras", extras}};
}

// Owns one server process per object, so each test starts with fresh rate limits and a fresh
// rotation of creatives, and the process goes away with the object.
class AdServer {
 public:
  explicit AdServer(std::vector<std::string> arguments = kNoDeviceLimit) : _process(std::move(arguments)) {}

  // Opens a new client for each request. With the 2 s limits a server that hangs gives an empty
  // Result, which the callers check before they read the status.
  httplib::Result Post(const std::string& body) const {
    httplib::Client client("127.0.0.1", _process.Port());
    client.set_connection_timeout(2s);
    client.set_read_timeout(2s);
    return client.Post("/v1/ads/request", body, "application/json");
  }
  // Serialises and hands over to the overload above; the bad-request cases call that one directly,
  // because some of their bodies are not valid JSON.
  httplib::Result Post(const json& body) const { return Post(body.dump()); }

 private:
  ServerProcess _process;
};

// One advert unit and what its answer must say; name serves as the label of the test case.
struct UnitCase {
  std::string name;
  std::string unit;
  std::string format;
  int seconds;
};

class AdUnitTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(AdUnitTest, ServesAMildCreativeOfTheUnitsFormatWithAClickThroughLink) {
  const AdServer server;
  const httplib::Result result = server.Post(AdRequest(GetParam().unit));
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  ASSERT_EQ(result->status, 200) << result->body;
  const json body = json::parse(result->body);
  EXPECT_EQ(body["unit"], GetParam().unit);
  EXPECT_EQ(body["format"], GetParam().format);
  EXPECT_EQ(body["seconds"], GetParam().seconds);
  EXPECT_EQ(body["personalised"], false);
  EXPECT_EQ(body["creative"]["rating"], "G");
  EXPECT_EQ(body["creative"]["click_url"].get<std::string>().rfind("https://", 0), 0u);
  EXPECT_FALSE(body["creative"]["palette"].empty());
}

INSTANTIATE_TEST_SUITE_P(Units, AdUnitTest,
                         ::testing::Values(UnitCase{"banner", "plunkfield-banner", "banner", 0},
                                           UnitCase{"interstitial", "plunkfield-interstitial", "interstitial", 5},
                                           UnitCase{"rewarded video", "plunkfield-rewarded-video",
                                                    "rewarded_video", 6}),
                         test_support::CaseName());

// The ratings of the creatives a unit serves over enough requests to go round them all.
std::set<std::string> RatingsServed(const AdServer& server, const std::string& unit, const json& extras) {
  std::set<std::string> ratings;
  // One answer shows one creative, so a single request could miss a rating. The set folds repeats:
  // six answers that alternate between G and MA leave {"G", "MA"}.
  for (int request = 0; request < 6; ++request) {
    const httplib::Result result = server.Post(AdRequest(unit, "device-1", extras));
    if (!result || result->status != 200) {
      // ASSERT macros need a function that returns void, so the failure is added by hand and the
      // ratings collected so far are returned.
      ADD_FAILURE() << "request " << request << " was not served";
      return ratings;
    }
    ratings.insert(json::parse(result->body)["creative"]["rating"].get<std::string>());
  }
  return ratings;
}

// ratings is the exact set expected, so a case fails both when a forbidden rating is served and
// when an allowed one never turns up.
struct RatingCase {
  std::string name;
  json extras;
  std::set<std::string> ratings;
};

class AdRatingTest : public ::testing::TestWithParam<RatingCase> {};

TEST_P(AdRatingTest, ServesOnlyCreativesUpToTheRatingTheRequestAllows) {
  const AdServer server;
  EXPECT_EQ(RatingsServed(server, "plunkfield-rewarded-video", GetParam().extras), GetParam().ratings);
}

// "No extras" shows that the unit does have an MA creative, without which the G cases would prove
// nothing. The under-age tag wins over an explicit MA, and of two values for the same key the
// later one counts: MA followed by G serves G alone.
INSTANTIATE_TEST_SUITE_P(
    Extras, AdRatingTest,
    ::testing::Values(RatingCase{"G rating", json::array({{"max_ad_content_rating", "G"}}), {"G"}},
                      RatingCase{"no extras", json::array(), {"G", "MA"}},
                      RatingCase{"MA rating", json::array({{"max_ad_content_rating", "MA"}}), {"G", "MA"}},
                      RatingCase{"under age with MA rating",
                                 json::array({{"tag_for_under_age_of_consent", "true"}, {"max_ad_content_rating", "MA"}}),
                                 {"G"}},
                      RatingCase{"later extra wins",
                                 json::array({{"max_ad_content_rating", "MA"}, {"max_ad_content_rating", "G"}}),
                                 {"G"}}),
    test_support::CaseName());

TEST(AdNoFillTest, TheNoFillSettingAnswersEveryGoodRequestWithNoContent) {
  // A copy of the shared arguments, since the flag has to be added to the high rate limit and not
  // put in its place.
  std::vector<std::string> arguments = kNoDeviceLimit;
  arguments.push_back("--ads-no-fill");
  const AdServer server(arguments);
  for (const std::string unit : {"plunkfield-banner", "plunkfield-interstitial", "plunkfield-rewarded-video"}) {
    const httplib::Result result = server.Post(AdRequest(unit));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 204) << unit;
    EXPECT_EQ(result->body, "") << unit;
  }
  // The setting does not hide mistakes: an unknown unit is still a 400, not an empty 204.
  const httplib::Result unknown = server.Post(AdRequest("no-such-unit"));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 400);
}

struct BadRequestCase {
  std::string name;
  std::string body;
  int status;
  std::string error;  // a part of the message; "" for the front's own refusal
};

class AdBadRequestTest : public ::testing::TestWithParam<BadRequestCase> {};

TEST_P(AdBadRequestTest, IsRefusedWithAMessageAndTheServerGoesOnServing) {
  const AdServer server;
  const httplib::Result result = server.Post(GetParam().body);
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->status, GetParam().status);
  // An empty error means that the body is not looked at, so that case does not rely on the answer
  // being JSON.
  if (!GetParam().error.empty()) {
    EXPECT_NE(json::parse(result->body)["error"].get<std::string>().find(GetParam().error), std::string::npos)
        << result->body;
  }
  // Sent to the same process as the bad body, to show that the refusal left it running and able to
  // serve.
  const httplib::Result after = server.Post(AdRequest("plunkfield-banner"));
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
}

// Each body is meant to be wrong in one respect, with a piece of the message that names it, so a
// refusal for another reason fails the case. The oversized one is well-formed JSON with a device
// of 3000 characters and is expected to fail on size, with 413 instead of 400.
INSTANTIATE_TEST_SUITE_P(
    Bodies, AdBadRequestTest,
    ::testing::Values(
        BadRequestCase{"unknown unit", AdRequest("plunkfield-popup").dump(), 400, "unknown unit"},
        BadRequestCase{"not JSON", "{\"unit\": ", 400, "JSON object"},
        BadRequestCase{"no device", json({{"unit", "plunkfield-banner"}}).dump(), 400, "\"device\" is missing"},
        BadRequestCase{"unit not a string", json({{"unit", 7}, {"device", "d"}}).dump(), 400, "must be a string"},
        BadRequestCase{"device with spaces", AdRequest("plunkfield-banner", "my phone").dump(), 400, "\"device\""},
        BadRequestCase{"unknown rating",
                       AdRequest("plunkfield-banner", "d", json::array({{"max_ad_content_rating", "X"}})).dump(), 400,
                       "G, PG, T or MA"},
        BadRequestCase{"unknown extra", AdRequest("plunkfield-banner", "d", json::array({{"colour", "red"}})).dump(),
                       400, "unknown extra"},
        BadRequestCase{"extra not a pair", AdRequest("plunkfield-banner", "d", json::array({"G"})).dump(), 400,
                       "[key, value]"},
        BadRequestCase{"oversized body", AdRequest("plunkfield-banner", std::string(3000, 'd')).dump(), 413, ""}),
    test_support::CaseName());

TEST(AdRateLimitTest, ADeviceOverItsRateIsToldWhenToRetryWhileOtherDevicesAreServed) {
  // One a second in bursts of three: the fourth request at once is over.
  const AdServer server({"--ads-requests-per-second", "1"});
  // Uses up the burst of the device "busy": three requests pass, which leaves nothing for the
  // fourth.
  for (int request = 0; request < 3; ++request) {
    const httplib::Result result = server.Post(AdRequest("plunkfield-banner", "busy"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << "request " << request;
  }
  const httplib::Result over = server.Post(AdRequest("plunkfield-banner", "busy"));
  ASSERT_TRUE(over);
  EXPECT_EQ(over->status, 429);
  EXPECT_FALSE(over->get_header_value("Retry-After").empty());
  // Sent right after the refusal and from the same address, so a limit counted per address or for
  // the whole server would refuse it too.
  const httplib::Result other = server.Post(AdRequest("plunkfield-banner", "quiet"));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 200);
}

}  // namespace
}  // namespace ad_test
