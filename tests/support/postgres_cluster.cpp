/*
 * Runs a throwaway PostgreSQL server for tests in a temporary folder that holds its data, logs and
 * Unix socket. Construction finds the server programs, makes the folder, initialises the cluster
 * and starts it; destruction stops it and removes the folder. The server's tools run as child
 * processes through RunTool, while databases and roles are made over libpq through RunSql, which
 * needs the server running. Stop and Start work on the same data, so a stopped cluster comes back
 * with its databases.
 */
#include "support/postgres_cluster.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace test_support {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSuperuser = "plunkfield";
constexpr const char* kSystemUser = "postgres";

// PostgreSQL refuses to run as root, so under root the folder is given to the system user and the
// tools are run as that user.
bool RunningAsRoot() { return geteuid() == 0; }

// A file that cannot be opened gives an empty string, so RunTool can ask for the server's log
// before there is one.
std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path MakeClusterFolder() {
  std::string pattern = "/tmp/plunkfield-pg-XXXXXX";
  // mkdtemp fills in the X's in place, so `pattern` is the folder's path from here on. The
  // server's socket goes in there too, and the system limits socket paths to about a hundred
  // bytes, so the path must stay short.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make a folder for a PostgreSQL cluster");
  }
  if (RunningAsRoot()) {
    const passwd* user = getpwnam(kSystemUser);
    if (user == nullptr || chown(pattern.c_str(), user->pw_uid, user->pw_gid) != 0) {
      fs::remove(pattern);
      throw std::runtime_error("running as root, and there is no system user \"postgres\" to run PostgreSQL as");
    }
  }
  return pattern;
}

// Runs `command`, its output appended to `log`; the exit status, or -1 when it could not start.
int RunLogged(const std::vector<std::string>& command, const fs::path& log) {
  // The pointers borrow from `command`, which outlives the spawn; the list must end in a null
  // pointer.
  std::vector<char*> argv;
  for (const std::string& word : command) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Has to follow the redirection of stdout: the other way round, stderr would copy the test
  // program's own stdout instead of the log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = -1;
  // The "p" variant searches PATH, which a bare name such as runuser needs. Failure comes back as
  // the return value, not in errno.
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return -1;
  }
  int status = 0;
  // A signal can interrupt the wait, which is then taken up again so the child's status is not
  // lost.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has no exit status and gives -1, which RunTool treats as a failure
  // like any other non-zero result.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::optional<fs::path> PostgresCluster::BinaryFolder() {
  if (const char* given = std::getenv("PLUNKFIELD_POSTGRES_BIN"); given != nullptr && *given != '\0') {
    // A folder named by the variable is final: when it has no initdb the answer is none, with no
    // search of the usual place.
    return fs::exists(fs::path(given) / "initdb") ? std::optional<fs::path>(given) : std::nullopt;
  }
  std::optional<fs::path> newest;
  int newestVersion = 0;
  std::error_code error;
  // With the error code passed in, a missing folder makes an empty loop instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    // Versions are compared as numbers, so 10 beats 9, which it would not as text. A name that
    // does not start with a number gives 0 and is never taken.
    const int version = std::atoi(entry.path().filename().c_str());
    if (version > newestVersion && fs::exists(entry.path() / "bin" / "initdb")) {
      newestVersion = version;
      newest = entry.path() / "bin";
    }
  }
  return newest;
}

PostgresCluster::PostgresCluster() {
  const std::optional<fs::path> binaries = BinaryFolder();
  if (!binaries) {
    throw std::runtime_error("the PostgreSQL server programs (initdb, pg_ctl) are not installed");
  }
  _binaries = *binaries;
  _folder = MakeClusterFolder();
  // The destructor does not run for an object whose constructor throws, so the folder is removed
  // here on failure.
  try {
    RunTool("initdb", {"-D", (_folder / "data").string(), "-U", kSuperuser, "--auth=trust", "--no-sync",
                       "--encoding=UTF8", "--locale=C"});
    // The superuser is trusted on the socket; any other role is asked for its password.
    std::ofstream(_folder / "data" / "pg_hba.conf", std::ios::trunc)
        << "local all " << kSuperuser << " trust\nlocal all all scram-sha-256\n";
    Start();
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(_folder, ignored);
    throw;
  }
}

PostgresCluster::~PostgresCluster() {
  // False after a Stop that worked, so the server is not stopped twice.
  if (_started) {
    try {
      Stop();
    } catch (const std::exception&) {
      // The folder goes below all the same; a server left running has lost its files and exits.
    }
  }
  std::error_code ignored;
  fs::remove_all(_folder, ignored);
}

void PostgresCluster::Stop() {
  // Immediate mode ends the server without a clean shutdown, as a crash would, so the next Start
  // recovers from the write-ahead log; -w waits until it is down.
  RunTool("pg_ctl", {"-D", (_folder / "data").string(), "-m", "immediate", "-w", "stop"});
  _started = false;
}

void PostgresCluster::Start() {
  // -k puts the socket in the cluster's folder and the empty listen_addresses turns TCP off, so
  // clusters running side by side do not compete for a port. -w returns only once the server is
  // ready, so RunSql can connect straight away.
  RunTool("pg_ctl", {"-D", (_folder / "data").string(), "-l", (_folder / "server.log").string(), "-w", "-o",
                     "-k " + _folder.string() + " -c listen_addresses='' -c fsync=on", "start"});
  _started = true;
}

std::string PostgresCluster::Url(const std::string& database) const {
  // The host is left out before the database and given as a parameter instead; libpq takes a host
  // that starts with a slash as the folder of a Unix socket.
  return std::string("postgresql://") + kSuperuser + "@/" + database + "?host=" + _folder.string();
}

std::string PostgresCluster::CreateDatabase() {
  // Counting up gives each call a name of its own: after accounts_4 comes accounts_5.
  const std::string name = "accounts_" + std::to_string(++_databases);
  RunSql("postgres", "CREATE DATABASE " + name);
  return name;
}

std::string PostgresCluster::CreatePasswordRoleWithDatabase(const std::string& role, const std::string& password) {
  const std::string database = role + "_db";
  // The role comes first because the database names it as owner. The statements go separately, as
  // several in one PQexec share a transaction and CREATE DATABASE cannot run inside one. The
  // unquoted name is folded to lower case by the server, so pass it in lower case for the URL to
  // match.
  RunSql("postgres", "CREATE ROLE " + role + " LOGIN PASSWORD '" + password + "'");
  RunSql("postgres", "CREATE DATABASE " + database + " OWNER " + role);
  return "postgresql://" + role + ":" + password + "@/" + database + "?host=" + _folder.string();
}

void PostgresCluster::RunSql(const std::string& database, const std::string& sql) const {
  // libpq returns a connection object even when connecting fails; it carries the error message and
  // still has to be finished, which the pointer does on both paths.
  const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(Url(database).c_str()), PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    throw std::runtime_error("cannot connect to the test cluster: " + std::string(PQerrorMessage(connection.get())));
  }
  // A test's set-up statements need not tell stderr what already exists.
  PQsetNoticeProcessor(connection.get(), [](void*, const char*) {}, nullptr);
  const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.c_str()), PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  // Statements that return no rows and those that do report success differently, so both are
  // accepted.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error("statements on the test cluster failed: " +
                             std::string(PQresultErrorMessage(result.get())));
  }
}

void PostgresCluster::RunTool(const std::string& tool, const std::vector<std::string>& arguments) const {
  std::vector<std::string> command;
  if (RunningAsRoot()) {
    // The "--" keeps runuser from reading the tool's own options, such as -D, as its own.
    command = {"runuser", "-u", kSystemUser, "--"};
  }
  command.push_back((_binaries / tool).string());
  command.insert(command.end(), arguments.begin(), arguments.end());
  const fs::path log = _folder / "tools.log";
  if (RunLogged(command, log) != 0) {
    // The logs go into the message because the folder they are in is removed when the constructor
    // fails or the cluster is destroyed.
    throw std::runtime_error(tool + " failed for the test cluster in " + _folder.string() + ":\n" + ReadWhole(log) +
                             ReadWhole(_folder / "server.log"));
  }
}

}  // namespace test_support
