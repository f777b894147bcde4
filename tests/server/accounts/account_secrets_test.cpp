// The PostgreSQL URL's password reaches libpq and nothing else: not the log, not --help, not the
// message of a failed start or of a lost database.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/account_server.h"
#include "support/postgres_cluster.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace account_test {
namespace {

using test_support::AccountBackEnd;
using test_support::AccountBackEndMissing;
using test_support::AccountAnswer;
using test_support::SharedCluster;
using test_support::PostTo;

using ::testing::HasSubstr;
using ::testing::Not;

const char* const kUrlVariable = "PLUNKFIELD_SERVER_ACCOUNTS_DATABASE_URL";
// Made of letters, digits and hyphens, which need no percent-encoding in a URL. The text searched
// for in logs and output is therefore the same as the text in the URL.
const std::string kDatabasePassword = "Tr0ub4dor-and-3-horses";

// Sets an environment variable for the test's lifetime.
class ScopedVariable {
 public:
  // setenv copies the value, so a temporary string will do, and it replaces a value already set.
  // The name is kept as a bare pointer and must outlive this object.
  ScopedVariable(const char* name, const std::string& value) : _name(name) { setenv(name, value.c_str(), 1); }
  ~ScopedVariable() { unsetenv(_name); }
  // A copy's destructor would unset the variable while the original is still in scope.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* _name;
};

struct ProgramRun {
  // Stays -1 if the program could not be started, and is also -1 if a signal ended it, so neither
  // passes for a normal exit.
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// The command goes through a shell, so callers must quote arguments that hold characters special
// to it, such as the ? in a URL.
ProgramRun RunServer(const std::string& arguments) {
  const std::string command = test_support::ServerProcess::ProgramPath().string() + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  ProgramRun run;
  std::array<char, 4096> buffer;
  while (const size_t read = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), read);
  // pclose waits for the program to end. The loop above has read to the end of the output first,
  // so the program cannot be stuck on a full pipe.
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Gives an empty string if the file cannot be opened. An empty log would pass a check that the
// password is absent, so the tests also look for a line that must be there.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class AccountSecretsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = AccountBackEndMissing(AccountBackEnd::Postgres)) GTEST_SKIP() << *missing;
  }
};

TEST_F(AccountSecretsTest, UrlFromTheEnvironmentIsUsedAndItsPasswordNeverLogged) {
  const std::string url = SharedCluster().CreatePasswordRoleWithDatabase("keeper", kDatabasePassword);
  // If the URL lacked the password, its absence from the log would prove nothing.
  ASSERT_THAT(url, HasSubstr(kDatabasePassword));
  // Set before the server starts, because a process receives its environment at launch.
  const ScopedVariable variable(kUrlVariable, url);
  test_support::TempFolder folder("secrets");
  {
    // No URL is passed as an argument, so the environment is its only source. The debug level
    // makes the log as talkative as the test can ask for.
    test_support::ServerProcess server({"--log-level", "debug", "--data-dir", (folder / "data").string()},
                                       folder / "server.log");
    const std::string body = R"({"name":"ann","password":"p","data":"kept"})";
    EXPECT_EQ(PostTo(server.Port(), "/v1/accounts/register", body).status, 201);
    EXPECT_EQ(PostTo(server.Port(), "/v1/accounts/data/read", R"({"name":"ann","password":"p"})").body["data"], "kept");
    // Stopped before the log is read, so the messages of the shutdown are searched too.
    server.Stop();
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "data" / "accounts.sqlite")) << "the accounts went to SQLite";
  const std::string log = ReadFile(folder / "server.log");
  EXPECT_THAT(log, HasSubstr("accounts on PostgreSQL at "));
  EXPECT_THAT(log, Not(HasSubstr(kDatabasePassword)));
}

TEST_F(AccountSecretsTest, HelpShowsTheUrlAsASecret) {
  // The variable is set although only help is asked for, since help text could show an option's
  // current value.
  const ScopedVariable variable(kUrlVariable, "postgresql://keeper:" + kDatabasePassword + "@localhost/accounts");
  const ProgramRun run = RunServer("--help");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_THAT(run.output, HasSubstr("--accounts-database-url URL (secret)"));
  EXPECT_THAT(run.output, Not(HasSubstr(kDatabasePassword)));
}

TEST_F(AccountSecretsTest, UnreachableDatabaseEndsTheStartWithAMessageWithoutThePassword) {
  test_support::TempFolder folder("secrets");
  // libpq takes a host given as an absolute path for the folder of a Unix socket. This folder is
  // never created, so the connection fails without touching the network.
  const std::string url = "postgresql://keeper:" + kDatabasePassword + "@/accounts?host=" + (folder / "none").string();
  const ProgramRun run = RunServer("--port 0 --accounts-database-url '" + url + "'");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_THAT(run.output, HasSubstr("plunkfield-server: "));
  EXPECT_THAT(run.output, Not(HasSubstr("listening")));
  EXPECT_THAT(run.output, Not(HasSubstr(kDatabasePassword)));
}

TEST_F(AccountSecretsTest, LostDatabaseIsAnsweredAsStorageUnavailableAndTheServerStaysUp) {
  // A cluster of its own, since it is destroyed halfway through; the shared one is still needed by
  // other tests.
  auto cluster = std::make_unique<test_support::PostgresCluster>();
  const std::string url = cluster->CreatePasswordRoleWithDatabase("keeper", kDatabasePassword);
  test_support::TempFolder folder("secrets");
  test_support::ServerProcess server({"--accounts-database-url", url}, folder / "server.log");
  ASSERT_EQ(PostTo(server.Port(), "/v1/accounts/register", R"({"name":"ann","password":"p","data":""})").status, 201);
  cluster.reset();
  // Two paths make two refused requests, the number expected in the log below. Adding a path here
  // changes that count.
  for (const char* path : {"/v1/accounts/login", "/v1/accounts/data/read"}) {
    const AccountAnswer answer = PostTo(server.Port(), path, R"({"name":"ann","password":"p"})");
    EXPECT_EQ(answer.status, 503) << path;
    EXPECT_EQ(answer.body, nlohmann::json({{"error", "storage unavailable"}})) << path;
  }
  // A server that had crashed, or that ended with an error, would fail this check even if both
  // answers were right.
  const std::optional<int> status = server.Stop();
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the server did not outlive its database";
  const std::string log = ReadFile(folder / "server.log");
  EXPECT_THAT(log, HasSubstr("account storage failed: "));
  // The first and the last occurrence are at the same place only if there is just one. With none,
  // both searches would also agree, which the check before this one rules out.
  EXPECT_EQ(log.find("account storage failed: "), log.rfind("account storage failed: "))
      << "logged once, not once per request";
  EXPECT_THAT(log, HasSubstr("refused 2 requests from 127.0.0.1 (503 storage unavailable)"));
  EXPECT_THAT(log, Not(HasSubstr(kDatabasePassword)));
}

}  // namespace
}  // namespace account_test
