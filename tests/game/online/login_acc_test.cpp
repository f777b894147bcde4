#include "game/online/login_acc.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "support/test_name.h"

namespace game {
namespace {

struct JsonCase {
  std::string name;
  LoginAcc record;
  std::string json;
};

class LoginAccJsonTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(LoginAccJsonTest, IsTheFixedTextWithoutWhiteSpace) { EXPECT_EQ(GetParam().record.GetJson(), GetParam().json); }

INSTANTIATE_TEST_SUITE_P(
    Records, LoginAccJsonTest,
    ::testing::Values(JsonCase{"zero counts", {}, R"({"roomCount":0,"playerCount":0})"},
                      JsonCase{"rooms before players", {3, 12}, R"({"roomCount":3,"playerCount":12})"},
                      JsonCase{"negative counts", {-1, -20}, R"({"roomCount":-1,"playerCount":-20})"},
                      JsonCase{"extremes", {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()},
                               R"({"roomCount":2147483647,"playerCount":-2147483648})"}),
    test_support::CaseName());

struct ReadCase {
  std::string name;
  std::string text;
  LoginAcc expected;  // read into {5, 7}
  bool read = true;
};

class LoginAccReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LoginAccReadTest, OverwritesInPlace) {
  LoginAcc record{5, 7};
  const std::optional<std::string> problem = record.Overwrite(GetParam().text);
  EXPECT_EQ(!problem.has_value(), GetParam().read) << problem.value_or("read");
  EXPECT_EQ(record, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LoginAccReadTest,
    ::testing::Values(
        ReadCase{"both members", R"({"roomCount":1,"playerCount":2})", {1, 2}},
        ReadCase{"members in either order", R"({"playerCount":2,"roomCount":1})", {1, 2}},
        ReadCase{"only rooms leaves players", R"({"roomCount":9})", {9, 7}},
        ReadCase{"only players leaves rooms", R"({"playerCount":0})", {5, 0}},
        ReadCase{"empty object leaves both", "{}", {5, 7}},
        ReadCase{"other members are ignored", R"({"lobby":"x","roomCount":4,"extra":[1]})", {4, 7}},
        ReadCase{"white space around members", " { \"roomCount\" : 6 ,\n\"playerCount\": 8 } ", {6, 8}},
        ReadCase{"its own text reads back", LoginAcc{11, -3}.GetJson(), {11, -3}},
        ReadCase{"empty data text of a new account", "", {5, 7}, false},
        ReadCase{"an error text of the service", "Error: try later", {5, 7}, false},
        ReadCase{"an array", "[1,2]", {5, 7}, false},
        ReadCase{"a bare number", "3", {5, 7}, false},
        ReadCase{"cut short", R"({"roomCount":1,"player)", {5, 7}, false},
        ReadCase{"a count as text changes neither", R"({"roomCount":1,"playerCount":"2"})", {5, 7}, false},
        ReadCase{"a fraction", R"({"roomCount":1.5})", {5, 7}, false},
        ReadCase{"past 32 bits", R"({"playerCount":2147483648})", {5, 7}, false},
        ReadCase{"below 32 bits", R"({"roomCount":-2147483649})", {5, 7}, false},
        ReadCase{"null count", R"({"roomCount":null})", {5, 7}, false}),
    test_support::CaseName());

}  // namespace
}  // namespace game
