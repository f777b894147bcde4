#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/server_process.h"
#include "support/temp_folder.h"

namespace test_support {

class PostgresCluster;

enum class AccountBackEnd { Sqlite, Postgres };

inline const std::vector<AccountBackEnd> kAccountBackEnds = {AccountBackEnd::Sqlite, AccountBackEnd::Postgres};

std::string AccountBackEndName(AccountBackEnd backEnd);
// Why the back end cannot run here, or nothing when it can.
std::optional<std::string> AccountBackEndMissing(AccountBackEnd backEnd);

struct AccountAnswer {
  int status = 0;  // 0: no answer
  nlohmann::json body;
  std::string retryAfter;
};

// The real plunkfield-server with its accounts on one back end: a data folder of its own for
// SQLite, a fresh database in the test program's one throwaway cluster for PostgreSQL. Each Start
// runs a new process on the same data, so a restart sees what the last process wrote. Every
// process's log goes to one file.
class AccountServer {
 public:
  explicit AccountServer(AccountBackEnd backEnd, std::vector<std::string> extraArguments = {});

  void Start();
  // SIGKILL, no chance to tidy up.
  void Kill();
  // SIGTERM, waiting for the exit (the log is complete afterwards).
  void Stop();

  uint16_t Port() const { return _process->Port(); }
  std::string Url() const { return _process->Url(); }
  AccountAnswer Post(const std::string& path, const nlohmann::json& body) const { return PostText(path, body.dump()); }
  AccountAnswer PostText(const std::string& path, const std::string& body) const;
  std::string LogText() const;
  // The arguments every process gets (for tests of what the log and --help show).
  const std::vector<std::string>& Arguments() const { return _arguments; }

 private:
  TempFolder _folder;
  std::vector<std::string> _arguments;
  std::unique_ptr<ServerProcess> _process;
};

// One throwaway cluster for the whole test program, started when a test first needs it.
PostgresCluster& SharedCluster();

// The answer of POST `path` on a loopback server at `port`.
AccountAnswer PostTo(uint16_t port, const std::string& path, const std::string& body);

}  // namespace test_support
