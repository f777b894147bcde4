#include "server/storage/database_url.h"

#include <gtest/gtest.h>

#include <string>

#include "server/storage/storage_error.h"
#include "support/test_name.h"

namespace {

struct RedactionCase {
  std::string name;
  std::string connection;
  std::string redacted;
};

const RedactionCase kRedactions[] = {
    {"url with a password", "postgresql://ada:s3cret@db.example:5432/accounts",
     "postgresql://ada:***@db.example:5432/accounts"},
    {"short scheme", "postgres://ada:s3cret@db/accounts", "postgres://ada:***@db/accounts"},
    {"password holding at and slash signs", "postgresql://ada:p@ss/w@rd@db/accounts",
     "postgresql://ada:***@db/accounts"},
    {"password as a query parameter", "postgresql://ada@db/accounts?sslmode=require&password=s3cret&connect_timeout=5",
     "postgresql://ada@db/accounts?sslmode=require&password=***&connect_timeout=5"},
    {"password as the first query parameter", "postgresql:///accounts?password=s3cret",
     "postgresql:///accounts?password=***"},
    {"key value pairs", "host=db user=ada password=s3cret dbname=accounts",
     "host=db user=ada password=*** dbname=accounts"},
    {"quoted key value password", "host=db password = 's3 c\\'ret' dbname=accounts",
     "host=db password = *** dbname=accounts"},
    {"url without a password", "postgresql://ada@db/accounts?host=/tmp/x", "postgresql://ada@db/accounts?host=/tmp/x"},
    {"socket url without a user", "postgresql:///accounts?host=/run/postgresql",
     "postgresql:///accounts?host=/run/postgresql"},
};

class PasswordRedaction : public ::testing::TestWithParam<RedactionCase> {};

TEST_P(PasswordRedaction, HidesThePasswordAndKeepsTheRest) {
  EXPECT_EQ(server::RedactPassword(GetParam().connection), GetParam().redacted);
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordRedaction, ::testing::ValuesIn(kRedactions), test_support::CaseName());

TEST(DatabaseUrl, ScrubsThePasswordAsLibpqReadsItFromAnyMessage) {
  const server::DatabaseUrl url("postgresql://ada:s%40cret@db/accounts");
  EXPECT_EQ(url.Redacted(), "postgresql://ada:***@db/accounts");
  EXPECT_EQ(url.Scrub("password s@cret refused; raw s%40cret"), "password *** refused; raw ***");
}

TEST(DatabaseUrl, RedactsAPasswordHoldingAQuestionMarkAsLibpqReadsIt) {
  const server::DatabaseUrl url("postgresql://ada:pa?ss@db/accounts");
  EXPECT_EQ(url.Redacted().find("pa?ss"), std::string::npos) << url.Redacted();
  EXPECT_NE(url.Redacted().find("db/accounts"), std::string::npos) << url.Redacted();
}

TEST(DatabaseUrl, UnreadableUrlIsAStorageErrorWithoutThePassword) {
  try {
    server::DatabaseUrl url("postgresql://ada:s3cret@db/accounts?no_such_setting=1");
    FAIL() << "an unreadable URL was taken";
  } catch (const server::StorageError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    EXPECT_NE(message.find("no_such_setting"), std::string::npos) << "the cause is named: " << message;
  }
}

}  // namespace
