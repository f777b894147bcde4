/*
 * Checks how AccountRequest::Parse turns a request body into name, password and data, or refuses
 * it with an exception. The accepted cases compare the decoded bytes and the longest lengths
 * allowed. The refused ones run through a table of bodies, each paired with a piece of the
 * expected message. The Fields argument decides whether the data is looked at, and several tests
 * hinge on that difference.
 */
#include "server/accounts/account_request.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "server/http/bad_request.h"
#include "support/test_name.h"

namespace server {
namespace {

using ::testing::HasSubstr;
using Fields = AccountRequest::Fields;

TEST(AccountRequestTest, ReadsTheFieldsAndIgnoresOthers) {
  const AccountRequest request = AccountRequest::Parse(
      R"({"device":[1,2],"name":"Zoë","password":"p\u00e4ss","data":"{\"roomCount\":2}","extra":null})",
      Fields::CredentialsAndData);
  EXPECT_EQ(request.name, "Zo\xc3\xab");
  EXPECT_EQ(request.password, "p\xc3\xa4ss");
  EXPECT_EQ(request.data, R"({"roomCount":2})");
}

// The number 7 would be refused as data under CredentialsAndData. Here it must not even be
// type-checked.
TEST(AccountRequestTest, CredentialsAloneLeaveTheDataEmptyWhateverTheBodySays) {
  const AccountRequest request =
      AccountRequest::Parse(R"({"name":"ann","password":"p","data":7})", Fields::Credentials);
  EXPECT_EQ(request.data, "");
}

// The limits are inclusive: a field of exactly the maximum length passes, while the table below
// refuses names of 65 bytes and passwords of 129.
TEST(AccountRequestTest, LongestFieldsAreTaken) {
  const std::string name(AccountLimits::kMaxNameBytes, 'n');
  const std::string password(AccountLimits::kMaxPasswordBytes, 'p');
  const std::string data(AccountLimits::kMaxDataBytes, 'd');
  const std::string body = R"({"name":")" + name + R"(","password":")" + password + R"(","data":")" + data + "\"}";
  const AccountRequest request = AccountRequest::Parse(body, Fields::CredentialsAndData);
  EXPECT_EQ(request.name, name);
  EXPECT_EQ(request.password, password);
  EXPECT_EQ(request.data, data);
}

// The message is only a part of the expected text, matched with HasSubstr, so the wording around
// it may change freely.
struct BadBody {
  const char* name;
  std::string body;
  const char* message;
};

class AccountRequestBadBodyTest : public ::testing::TestWithParam<BadBody> {};

TEST_P(AccountRequestBadBodyTest, IsRefusedWithAMessageThatNamesTheFault) {
  try {
    AccountRequest::Parse(GetParam().body, Fields::CredentialsAndData);
    // Reached only when Parse threw nothing. An exception of another type is not caught here, and
    // GoogleTest reports it as a failure of the case.
    FAIL() << "accepted";
  } catch (const BadRequest& error) {
    EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    // Outside bytes never go back into an answer.
    EXPECT_THAT(error.what(), ::testing::Not(HasSubstr("secret")));
  }
}

// The std::string constructor can repeat only a single char, while a letter such as \xc3\xa9 takes
// two bytes.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Valid remaining members, so that the name is the only fault in the bodies built with it. It must
// stay above the table, because globals of one file are initialized in order and the table's
// bodies copy from it. The password doubles as the marker that must not show up in a message.
const std::string kGood = R"("password":"secret","data":"")";

INSTANTIATE_TEST_SUITE_P(
    Bodies, AccountRequestBadBodyTest,
    ::testing::Values(
        BadBody{"empty", "", "not JSON"},
        BadBody{"truncated", R"({"name":"ann","password":"secret")", "not JSON"},
        BadBody{"trailing garbage", R"({"name":"ann",)" + kGood + "} secret", "not JSON"},
        BadBody{"invalid UTF-8 in a string", "{\"name\":\"a\xc3\",\"password\":\"secret\",\"data\":\"\"}",
                "not JSON"},
        BadBody{"lone surrogate escape", R"({"name":"\ud800",)" + kGood + "}", "not JSON"},
        BadBody{"array", R"(["ann","secret"])", "must be a JSON object"},
        BadBody{"string", R"("secret")", "must be a JSON object"},
        BadBody{"name missing", "{" + kGood + "}", "\"name\" is missing"},
        BadBody{"name a number", R"({"name":1,)" + kGood + "}", "\"name\" must be a string"},
        BadBody{"name null", R"({"name":null,)" + kGood + "}", "\"name\" must be a string"},
        BadBody{"name empty", R"({"name":"",)" + kGood + "}", "\"name\" must be 1 to 64 bytes"},
        BadBody{"name 65 bytes", R"({"name":")" + std::string(65, 'n') + "\"," + kGood + "}",
                "\"name\" must be 1 to 64 bytes"},
        // 33 letters, but 66 bytes: the limit counts bytes.
        BadBody{"name 33 two-byte letters", R"({"name":")" + Repeated("\xc3\xa9", 33) + "\"," + kGood + "}",
                "\"name\" must be 1 to 64 bytes"},
        BadBody{"name with a newline", R"({"name":"a\nb",)" + kGood + "}", "without control characters"},
        BadBody{"name with NUL", R"({"name":"a\u0000b",)" + kGood + "}", "without control characters"},
        BadBody{"password missing", R"({"name":"ann","data":""})", "\"password\" is missing"},
        BadBody{"password an array", R"({"name":"ann","password":["secret"],"data":""})",
                "\"password\" must be a string"},
        BadBody{"password empty", R"({"name":"ann","password":"","data":""})", "\"password\" must be 1 to 128 bytes"},
        BadBody{"password 129 bytes", R"({"name":"ann","password":")" + std::string(129, 'p') + R"(","data":""})",
                "\"password\" must be 1 to 128 bytes"},
        BadBody{"password with a tab", R"({"name":"ann","password":"a\tb","data":""})", "without control characters"},
        BadBody{"data missing", R"({"name":"ann","password":"secret"})", "\"data\" is missing"},
        BadBody{"data an object", R"({"name":"ann","password":"secret","data":{"roomCount":1}})",
                "\"data\" must be a string"},
        BadBody{"data with NUL", R"({"name":"ann","password":"secret","data":"a\u0000"})", "without NUL"}),
    test_support::CaseName());

// One byte above the length that LongestFieldsAreTaken accepts must raise DataTooLarge. The same
// body passes with Credentials, so the size of unrequested data is not held against a login.
TEST(AccountRequestTest, DataOverOneKilobyteIsItsOwnFault) {
  const std::string body =
      R"({"name":"ann","password":"secret","data":")" + std::string(AccountLimits::kMaxDataBytes + 1, 'd') + "\"}";
  EXPECT_THROW(AccountRequest::Parse(body, Fields::CredentialsAndData), DataTooLarge);
  EXPECT_NO_THROW(AccountRequest::Parse(body, Fields::Credentials));
}

}  // namespace
}  // namespace server
