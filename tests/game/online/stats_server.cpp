/*
 * Starts a server process for tests on one of two account back ends, and tells beforehand why a
 * back end cannot run. The database cluster is created before the process, because its URL goes on
 * the command line, and is torn down after it.
 */
#include "game/online/stats_server.h"

namespace online_test {

std::string BackEndName(BackEnd backEnd) { return backEnd == BackEnd::Sqlite ? "SQLite" : "PostgreSQL"; }

std::optional<std::string> BackEndMissing(BackEnd backEnd) {
  if (!test_support::ServerProcess::ProgramExists()) {
    return test_support::ServerProcess::ProgramPath().string() + " is not built";
  }
  // SQLite needs nothing beyond the program itself, so only PostgreSQL has a second check.
  if (backEnd == BackEnd::Postgres && !test_support::PostgresCluster::BinaryFolder()) {
    return "PostgreSQL is not installed";
  }
  return std::nullopt;
}

StatsServer::StatsServer(BackEnd backEnd)
    : _folder("stats-server", test_support::TempFolder::Keep::IfTheTestFailed) {
  std::vector<std::string> arguments{"--data-dir", (_folder / "data").string()};
  if (backEnd == BackEnd::Postgres) {
    _cluster = std::make_unique<test_support::PostgresCluster>();
    arguments.insert(arguments.end(), {"--accounts-database-url", _cluster->Url(_cluster->CreateDatabase())});
  }
  _process = std::make_unique<test_support::ServerProcess>(arguments, _folder / "server.log");
}

StatsServer::~StatsServer() {
  _process.reset();  // before its database goes
}

}  // namespace online_test
