// The real program: starts on a free port, answers, and stops cleanly on a signal.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include "support/server_process.h"

namespace server {
namespace {

using test_support::ServerProcess;

class ServerBinaryTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!ServerProcess::ProgramExists()) {
      GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built: build the plunkfield-server target";
    }
  }
};

TEST_P(ServerBinaryTest, AnswersThenExitsWithZeroOnTheSignal) {
  ServerProcess process(std::vector<std::string>{});
  httplib::Client client("127.0.0.1", process.Port());
  client.set_connection_timeout(std::chrono::seconds(2));
  client.set_read_timeout(std::chrono::seconds(2));
  const httplib::Result health = client.Get("/health");
  ASSERT_TRUE(health) << httplib::to_string(health.error());
  EXPECT_EQ(health->status, 200);
  EXPECT_TRUE(health->has_header("Date"));

  const std::optional<int> status = process.Stop(GetParam());
  ASSERT_TRUE(status) << "still running 10 s after the signal";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_FALSE(client.Get("/health"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerBinaryTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "SIGTERM" : "SIGINT"; });

}  // namespace
}  // namespace server
