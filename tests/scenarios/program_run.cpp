/*
 * Starts the game's program as a child process and collects its exit code and output.
 * RunPlunkfield builds the argument and environment lists, sends both output streams to a file in
 * the scratch folder, and reads that file back once WaitForExit has seen the child end or has
 * killed it. Using a file instead of a pipe means the child cannot block on a full pipe while
 * nobody reads.
 */
#include "scenarios/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace scenarios {
namespace {

std::vector<std::string> HeadlessEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
  variables.emplace_back("SDL_VIDEODRIVER=dummy");
  variables.emplace_back("SDL_AUDIODRIVER=dummy");
  return variables;
}

// The pointers borrow the strings' own buffers, so `texts` must outlive the result and stay
// unchanged. The closing null marks the end of the list, as posix_spawn requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child is still running, which lets the loop check
  // the deadline between short sleeps.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The killed child still has to be reaped, or it would stay behind as a zombie; this wait
      // blocks, but only until the kill takes effect.
      waitpid(pid, nullptr, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Death by a signal follows the shell's convention: SIGABRT, signal 6, gives 134.
  return 128 + WTERMSIG(status);
}

}  // namespace

ProgramResult RunPlunkfield(const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
                            std::chrono::seconds limit) {
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "plunkfield";
  const std::filesystem::path outputFile = scratch / "program-output.txt";
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = HeadlessEnvironment();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The file actions run in the order they are added. Standard output must be the file before
  // standard error is duplicated from it; the other way round, errors would go to the test's own
  // output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  // The temporary pointer lists live until the end of this full expression, which covers the call.
  // posix_spawn returns its error number directly instead of setting errno.
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, Pointers(argv).data(),
                                Pointers(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + program.string());

  ProgramResult result;
  result.exitCode = WaitForExit(pid, limit);
  std::ifstream in(outputFile, std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return result;
}

}  // namespace scenarios
