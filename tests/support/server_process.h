#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace test_support {

// A server's ports: 0 picks free ones; given ones bring a server back where a stopped one was.
struct ServerPorts {
  uint16_t http = 0;
  uint16_t relay = 0;
};

// The real plunkfield-server as a child process on a free loopback port, for tests of the server
// and of the clients that talk to it. The process is killed when this object goes.
class ServerProcess {
 public:
  // $PLUNKFIELD_SERVER, or the program built beside the test programs (<build>/tests/x -> <build>/).
  static std::filesystem::path ProgramPath();
  static bool ProgramExists();

  // Starts the program with --port and --relay-port of `ports` and `arguments` and reads its ports from the
  // first line of its stdout. Unless `arguments` name a --data-dir or $XDG_DATA_HOME places the
  // server's default one, it keeps its stores in a fresh folder of its own, so servers started side by
  // side never share the user's. Its stderr (the log) goes to `stderrFile`, appended, when one is given.
  // Throws std::runtime_error when it cannot start or reports no port within 10 s.
  explicit ServerProcess(std::vector<std::string> arguments = {"--test-clock"},
                         const std::filesystem::path& stderrFile = {}, ServerPorts ports = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  uint16_t Port() const { return _port; }
  pid_t Pid() const { return _pid; }  // -1 once stopped
  // The room relay's UDP port.
  uint16_t RelayPort() const { return _relayPort; }
  std::string Url(std::string_view path = "/") const;

  // Sends `signal` and waits up to `limit` for the exit. The wait status, or nothing when the
  // program was still running (it is then killed). Throws std::logic_error when already stopped.
  std::optional<int> Stop(int signal = SIGTERM, std::chrono::milliseconds limit = std::chrono::seconds(10));

  // POST /test/clock; needs --test-clock. Throws std::runtime_error unless the server says 200.
  void SetClockOffset(double seconds) const;
  void SetClockUnixSeconds(int64_t seconds) const;

 private:
  void Spawn(const std::vector<std::string>& arguments, const std::filesystem::path& stderrFile);
  std::string ReadFirstLine() const;
  void PostClock(const std::string& body) const;

  std::optional<TempFolder> _dataDir;  // only when the caller named none
  pid_t _pid = -1;
  int _stdout = -1;
  uint16_t _port = 0;
  uint16_t _relayPort = 0;
};

}  // namespace test_support
