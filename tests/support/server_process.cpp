/*
 * Starts the server program as a child whose stdout is a pipe, learns its ports from the first
 * line written there, and later ends and reaps it. The constructor settles the arguments, then
 * Spawn must come before ReadFirstLine, because it sets the pipe end that ReadFirstLine polls. Url
 * and PostClock use the port parsed from that line. _pid is the state shared with Stop and the
 * destructor: above 0 it names a child still to be reaped, and -1 means there is none to signal.
 */
#include "support/server_process.h"

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace test_support {

std::filesystem::path ServerProcess::ProgramPath() {
  if (const char* given = std::getenv("PLUNKFIELD_SERVER"); given && *given) return given;
  // The link leads to the running test program, so the result does not depend on the working
  // directory: /b/tests/x gives /b/plunkfield-server.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "plunkfield-server";
}

bool ServerProcess::ProgramExists() { return std::filesystem::exists(ProgramPath()); }

ServerProcess::ServerProcess(std::vector<std::string> arguments, const std::filesystem::path& stderrFile,
                             ServerPorts ports) {
  const std::filesystem::path program = ProgramPath();
  // Looks for a whole argument equal to --data-dir, so the folder has to be the next, separate
  // argument.
  const bool placed = std::find(arguments.begin(), arguments.end(), "--data-dir") != arguments.end() ||
                      std::getenv("XDG_DATA_HOME") != nullptr;
  if (!placed) {
    _dataDir.emplace("server-data");
    arguments.insert(arguments.end(), {"--data-dir", _dataDir->Path().string()});
  }
  // The program goes first because Spawn takes argument 0 both as the path to run and as the
  // child's argv[0].
  arguments.insert(arguments.begin(), {program.string(), "--port", std::to_string(ports.http), "--relay-port",
                                       std::to_string(ports.relay)});
  Spawn(arguments, stderrFile);
  const std::string line = ReadFirstLine();
  const size_t colon = line.rfind(':');
  if (line.rfind("listening ", 0) != 0 || colon == std::string::npos) {
    throw std::runtime_error("plunkfield-server did not report its port; its first line: \"" + line + "\"");
  }
  // "listening HOST:PORT relay HOST:PORT": the HTTP port, then the relay's.
  const size_t relay = line.find(" relay ");
  const std::string http = line.substr(0, relay);
  _port = static_cast<uint16_t>(std::stoi(http.substr(http.rfind(':') + 1)));
  if (relay != std::string::npos) _relayPort = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
}

ServerProcess::~ServerProcess() {
  // The child is killed and reaped here, before the members go, so it no longer writes to _dataDir
  // when that folder is removed.
  if (_pid > 0) {
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
  }
  if (_stdout >= 0) close(_stdout);
}

std::string ServerProcess::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

std::optional<int> ServerProcess::Stop(int signal, std::chrono::milliseconds limit) {
  if (_pid <= 0) throw std::logic_error("ServerProcess: already stopped");
  kill(_pid, signal);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // With WNOHANG, 0 means the child still runs. The status handed back is the raw one, to be read
  // with WIFEXITED, WTERMSIG and the like.
  while (waitpid(_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
      _pid = -1;
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  _pid = -1;
  return status;
}

void ServerProcess::SetClockOffset(double seconds) const {
  PostClock("{\"offset_seconds\": " + std::to_string(seconds) + "}");
}

void ServerProcess::SetClockUnixSeconds(int64_t seconds) const {
  PostClock("{\"unix_seconds\": " + std::to_string(seconds) + "}");
}

void ServerProcess::Spawn(const std::vector<std::string>& arguments, const std::filesystem::path& stderrFile) {
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 puts on its
  // stdout does not carry the flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("ServerProcess: no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  if (!stderrFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int error = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, read would not report the end of the stream when the
  // child exits.
  close(pipeFds[1]);
  _stdout = pipeFds[0];
  if (error != 0) {
    _pid = -1;
    throw std::runtime_error("ServerProcess: cannot start " + arguments[0]);
  }
}

// Reads byte by byte so that nothing after the newline is taken from the pipe. Polling in steps of
// 100 ms lets the 10 s deadline be checked while the child is quiet. At the deadline or the end of
// the stream it returns what has arrived so far.
std::string ServerProcess::ReadFirstLine() const {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{_stdout, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char c = 0;
    if (read(_stdout, &c, 1) != 1) break;  // the program ended
    if (c == '\n') return line;
    line.push_back(c);
  }
  return line;
}

void ServerProcess::PostClock(const std::string& body) const {
  httplib::Client client("127.0.0.1", _port);
  client.set_connection_timeout(std::chrono::seconds(2));
  client.set_read_timeout(std::chrono::seconds(2));
  const httplib::Result result = client.Post("/test/clock", body, "application/json");
  if (!result || result->status != 200) {
    throw std::runtime_error("POST /test/clock " + body + " failed" + (result ? ": " + result->body : ""));
  }
}

}  // namespace test_support
