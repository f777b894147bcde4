#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/postgres_cluster.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace online_test {

enum class BackEnd { Sqlite, Postgres };

inline const std::vector<BackEnd> kBackEnds = {BackEnd::Sqlite, BackEnd::Postgres};

std::string BackEndName(BackEnd backEnd);
// Why the back end cannot run here, or nothing when it can.
std::optional<std::string> BackEndMissing(BackEnd backEnd);

// The real plunkfield-server with its accounts on one back end: a data folder of its own for
// SQLite, a throwaway cluster of its own for PostgreSQL. Its log goes to a file in its folder.
class StatsServer {
 public:
  explicit StatsServer(BackEnd backEnd);
  ~StatsServer();

  std::string Url() const { return _process->Url(); }

 private:
  test_support::TempFolder _folder;
  std::unique_ptr<test_support::PostgresCluster> _cluster;
  std::unique_ptr<test_support::ServerProcess> _process;
};

}  // namespace online_test
