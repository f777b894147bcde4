/*
 * Runs a real server process for the account tests, on SQLite in a temporary folder or on a
 * PostgreSQL database of its own. The constructor settles the arguments once and starts the
 * process. Kill or Stop followed by Start then brings up a new process on the same data. Requests
 * go through PostTo, which also works without an AccountServer.
 */
#include "account_server.h"

#include <httplib.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/postgres_cluster.h"

namespace account_test {

// Built on the first call, so a run that touches only SQLite starts no cluster. Later callers
// share it until the program exits.
test_support::PostgresCluster& SharedCluster() {
  static test_support::PostgresCluster cluster;
  return cluster;
}

const char* BackEndName(BackEnd backEnd) { return backEnd == BackEnd::Sqlite ? "SQLite" : "PostgreSQL"; }

std::optional<std::string> BackEndMissing(BackEnd backEnd) {
  if (!test_support::ServerProcess::ProgramExists()) {
    return test_support::ServerProcess::ProgramPath().string() + " is not built";
  }
  if (backEnd == BackEnd::Postgres && !test_support::PostgresCluster::BinaryFolder()) {
    return "PostgreSQL is not installed";
  }
  return std::nullopt;
}

AccountServer::AccountServer(BackEnd backEnd, std::vector<std::string> extraArguments)
    : _folder("accounts", test_support::TempFolder::Keep::IfTheTestFailed), _arguments(std::move(extraArguments)) {
  _arguments.insert(_arguments.end(), {"--log-level", "debug", "--data-dir", (_folder / "data").string()});
  if (backEnd == BackEnd::Postgres) {
    // Each AccountServer gets a new database, so accounts from one test do not show up in another.
    const std::string url = SharedCluster().Url(SharedCluster().CreateDatabase());
    _arguments.insert(_arguments.end(), {"--accounts-database-url", url});
  }
  Start();
}

void AccountServer::Start() {
  _process.reset();  // a running one is killed first
  // The arguments and the log path are the same at each start, which is how a restarted server
  // finds the earlier accounts.
  _process = std::make_unique<test_support::ServerProcess>(_arguments, _folder / "server.log");
}

void AccountServer::Kill() { _process->Stop(SIGKILL); }

void AccountServer::Stop() {
  if (!_process->Stop(SIGTERM)) throw std::runtime_error("plunkfield-server did not stop within 10 s of SIGTERM");
}

Answer AccountServer::PostText(const std::string& path, const std::string& body) const {
  return PostTo(Port(), path, body);
}

std::string AccountServer::LogText() const {
  std::ifstream file(_folder / "server.log");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

Answer PostTo(uint16_t port, const std::string& path, const std::string& body) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(std::chrono::seconds(2));
  client.set_read_timeout(std::chrono::seconds(10));
  const httplib::Result result = client.Post(path, body, "application/json");
  // No answer at all gives a default Answer instead of an exception, so callers have to check the
  // status. A body that is not JSON becomes a discarded value.
  if (!result) return {};
  Answer answer{.status = result->status, .body = nlohmann::json::parse(result->body, nullptr, false),
                .retryAfter = result->get_header_value("Retry-After")};
  return answer;
}

}  // namespace account_test
