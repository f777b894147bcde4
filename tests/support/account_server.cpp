/*
 * Runs the server program for tests and talks to it over HTTP. The constructor settles the full
 * argument list once, with the data folder and perhaps a database URL, and each start reuses it,
 * which is how a restarted process finds the same accounts.
 */
#include "support/account_server.h"

#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "support/postgres_cluster.h"

namespace test_support {

PostgresCluster& SharedCluster() {
  static PostgresCluster cluster;
  return cluster;
}

std::string AccountBackEndName(AccountBackEnd backEnd) {
  return backEnd == AccountBackEnd::Sqlite ? "SQLite" : "PostgreSQL";
}

std::optional<std::string> AccountBackEndMissing(AccountBackEnd backEnd) {
  if (!ServerProcess::ProgramExists()) {
    return ServerProcess::ProgramPath().string() + " is not built";
  }
  if (backEnd == AccountBackEnd::Postgres && !PostgresCluster::BinaryFolder()) {
    return "PostgreSQL is not installed";
  }
  return std::nullopt;
}

AccountServer::AccountServer(AccountBackEnd backEnd, std::vector<std::string> extraArguments)
    : _folder("accounts", TempFolder::Keep::IfTheTestFailed), _arguments(std::move(extraArguments)) {
  // Must be complete before Start, which hands the list to the process.
  _arguments.insert(_arguments.end(), {"--log-level", "debug", "--data-dir", (_folder / "data").string()});
  if (backEnd == AccountBackEnd::Postgres) {
    // The database is created here and not in Start, so a restart does not get an empty one.
    const std::string url = SharedCluster().Url(SharedCluster().CreateDatabase());
    _arguments.insert(_arguments.end(), {"--accounts-database-url", url});
  }
  Start();
}

void AccountServer::Start() {
  // Assigning alone would start the new process before destroying the old one, with both on the
  // same data for a moment.
  _process.reset();  // a running one is killed first
  _process = std::make_unique<ServerProcess>(_arguments, _folder / "server.log");
}

void AccountServer::Kill() { _process->Stop(SIGKILL); }

void AccountServer::Stop() {
  if (!_process->Stop(SIGTERM)) throw std::runtime_error("plunkfield-server did not stop within 10 s of SIGTERM");
}

AccountAnswer AccountServer::PostText(const std::string& path, const std::string& body) const {
  return PostTo(Port(), path, body);
}

std::string AccountServer::LogText() const {
  std::ifstream file(_folder / "server.log");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

AccountAnswer PostTo(uint16_t port, const std::string& path, const std::string& body) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(std::chrono::seconds(2));
  client.set_read_timeout(std::chrono::seconds(10));
  const httplib::Result result = client.Post(path, body, "application/json");
  // No answer, for instance a refused connection or a timeout, gives the default status 0 instead
  // of throwing.
  if (!result) return {};
  // With exceptions turned off, a body that is not JSON becomes a discarded value, so the test can
  // still look at the status.
  return {.status = result->status, .body = nlohmann::json::parse(result->body, nullptr, false),
          .retryAfter = result->get_header_value("Retry-After")};
}

}  // namespace test_support
