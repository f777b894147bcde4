#pragma once

#include <filesystem>
#include <optional>
#include <vector>
#include <string>

namespace test_support {

// A throwaway PostgreSQL cluster of a test's own: made with initdb in a new folder under /tmp,
// listening only on a Unix socket in that folder, with fsync on (tests of durability rely on it).
// Stopped at once (no shutdown checkpoint) and removed with its folder when the object goes. As root
// the cluster runs as the `postgres` system user, since PostgreSQL refuses to run as root.
//
// The superuser "plunkfield" logs in without a password; every other role needs its password.
class PostgresCluster {
 public:
  // The folder with initdb, pg_ctl and postgres: $PLUNKFIELD_POSTGRES_BIN, or the newest
  // /usr/lib/postgresql/N/bin. Nothing when they are not installed.
  static std::optional<std::filesystem::path> BinaryFolder();

  // Throws std::runtime_error with the tools' output when the cluster cannot be made or started.
  PostgresCluster();
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Stops the server at once, as a crash would (no shutdown checkpoint), and starts it again (it
  // recovers from its log). Throws std::runtime_error.
  void Stop();
  void Start();

  // postgresql://plunkfield@/DATABASE?host=SOCKETFOLDER
  std::string Url(const std::string& database = "postgres") const;
  // A new, empty database owned by the superuser; its name.
  std::string CreateDatabase();
  // A new role that logs in with `password` and owns a new, empty database; the URL with the
  // password in it.
  std::string CreatePasswordRoleWithDatabase(const std::string& role, const std::string& password);
  // Runs statements without parameters as the superuser; throws std::runtime_error.
  void RunSql(const std::string& database, const std::string& sql) const;
  const std::filesystem::path& SocketFolder() const { return _folder; }

 private:
  void RunTool(const std::string& tool, const std::vector<std::string>& arguments) const;

  std::filesystem::path _binaries;
  std::filesystem::path _folder;
  int _databases = 0;
  bool _started = false;
};

}  // namespace test_support
