// The game's side of the advert API: requests as the game builds them, against the real server, and
// the answers it may get back.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ads/ad_answer.h"
#include "platform/ads/ad_endpoint.h"
#include "platform/http/http_client.h"
#include "support/server_process.h"
#include "support/test_name.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using test_support::ServerProcess;

AdRequest GameRequest() {
  AdRequest request;
  request.AddExtra("tag_for_under_age_of_consent", "true").AddExtra("max_ad_content_rating", "G");
  return request;
}

class AdEndpointTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> arguments) {
    if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
    server.emplace(std::move(arguments));
  }
  AdAnswer Load(const std::string& unit, const AdRequest& request) {
    const AdEndpoint endpoint(server->Url(), "test-device");
    return ReadAdAnswer(http.Send(endpoint.RequestFor(unit, request), 5s));
  }

  std::optional<ServerProcess> server;
  HttpClient http;
};

TEST_F(AdEndpointTest, TheGamesRequestGetsAMildCreativeWithItsCountdown) {
  Start({});
  const AdAnswer answer = Load("plunkfield-interstitial", GameRequest());
  const auto* creative = std::get_if<AdCreative>(&answer);
  ASSERT_NE(creative, nullptr);
  EXPECT_EQ(creative->rating, "G");
  EXPECT_GT(creative->seconds, 0);
  EXPECT_FALSE(creative->clickUrl.empty());
}

TEST_F(AdEndpointTest, ExtrasGoInTheOrderAddedSoTheLaterOneWins) {
  Start({});
  AdRequest milderLast;
  milderLast.AddExtra("max_ad_content_rating", "MA").AddExtra("max_ad_content_rating", "G");
  for (int request = 0; request < 4; ++request) {
    const AdAnswer answer = Load("plunkfield-rewarded-video", milderLast);
    ASSERT_TRUE(std::holds_alternative<AdCreative>(answer));
    EXPECT_EQ(std::get<AdCreative>(answer).rating, "G");
  }
}

TEST_F(AdEndpointTest, NoFillIsNotAFailure) {
  Start({"--ads-no-fill"});
  EXPECT_TRUE(std::holds_alternative<AdNoFill>(Load("plunkfield-banner", GameRequest())));
}

TEST_F(AdEndpointTest, AnUnknownUnitFailsWithTheServersMessage) {
  Start({});
  const AdAnswer answer = Load("plunkfield-popup", GameRequest());
  ASSERT_TRUE(std::holds_alternative<AdFailure>(answer));
  EXPECT_EQ(std::get<AdFailure>(answer).message, "HTTP 400: unknown unit \"plunkfield-popup\"");
}

struct MalformedCase {
  std::string name;
  HttpResponse response;
  std::string messageStart;
};

class MalformedAdAnswerTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedAdAnswerTest, IsAFailureNamingItsFault) {
  const AdAnswer answer = ReadAdAnswer(GetParam().response);
  ASSERT_TRUE(std::holds_alternative<AdFailure>(answer));
  EXPECT_EQ(std::get<AdFailure>(answer).message.rfind(GetParam().messageStart, 0), 0u)
      << std::get<AdFailure>(answer).message;
}

const std::string kGoodCreative =
    R"("creative":{"id":"a","rating":"G","seed":1,"palette":["#000000"],"headline":"h","click_url":"https://x"})";

INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedAdAnswerTest,
    ::testing::Values(MalformedCase{"server error without a body", {500, {}, ""}, "HTTP 500"},
                      MalformedCase{"rate limited", {429, {}, R"({"error":"too many requests"})"},
                                    "HTTP 429: too many requests"},
                      MalformedCase{"not JSON", {200, {}, "<html>"}, "the advert answer is not"},
                      MalformedCase{"no creative", {200, {}, R"({"seconds":5})"}, "malformed advert answer"},
                      MalformedCase{"no seconds", {200, {}, "{" + kGoodCreative + "}"}, "malformed advert answer"},
                      MalformedCase{"negative seconds", {200, {}, R"({"seconds":-1,)" + kGoodCreative + "}"},
                                    "malformed advert answer: the seconds"},
                      MalformedCase{"seed as text",
                                    {200, {}, R"({"seconds":5,"creative":{"id":"a","rating":"G","seed":"1"}})"},
                                    "malformed advert answer"}),
    test_support::CaseName());

}  // namespace
}  // namespace platform
