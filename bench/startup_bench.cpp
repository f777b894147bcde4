// Start-up of the real program to its first title frame: `plunkfield --headless --frames 1`, timed
// from outside as a whole process (start, the first frame, the exit), with the art and sounds
//  - read from a warm disk cache (every start after the first),
//  - made afresh into an empty cache folder (the first start, or after the painting code changed),
//  - made afresh with the disk cache switched off (how every start went before the cache).
// Baseline measured in the same run, interleaved run by run: `plunkfield --version`, the cost of
// starting the process and loading its libraries. Reports medians; the goal is at most 200 ms warm.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Medians {
  double warm = 0, cold = 0, uncached = 0, baseline = 0;
  size_t runs = 0;
};
Medians gResult;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

std::filesystem::path MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "plunkfield-startup-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

// Runs the program with `arguments` and the cache folder `cacheFolder`, its output thrown away;
// milliseconds from the spawn to its exit. Throws when it fails.
double RunMilliseconds(const std::vector<std::string>& arguments, const std::string& cacheFolder) {
  std::vector<std::string> environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                          "PLUNKFIELD_GAME_ASSET_CACHE_DIR=" + cacheFolder};
  for (char** variable = environ; *variable; ++variable) {
    if (std::string(*variable).starts_with("PLUNKFIELD_GAME_ASSET_CACHE_DIR=")) continue;
    environment.emplace_back(*variable);
  }
  std::vector<char*> argv, envp;
  std::string program = PLUNKFIELD_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> args = arguments;
  for (std::string& argument : args) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int status = 0;
  waitpid(child, &status, 0);
  const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(program + " failed");
  return elapsed;
}

void BM_StartUp(benchmark::State& state) {
  const std::filesystem::path folder = MakeTempFolder();
  const std::string data = (folder / "data").string();
  const std::string warmCache = (folder / "warm-cache").string();
  const std::vector<std::string> firstFrame = {"--headless", "--frames", "1", "--data-dir", data};
  RunMilliseconds(firstFrame, warmCache);  // fills the warm cache
  std::vector<double> warm, cold, uncached, baseline;
  for (auto _ : state) {
    const std::filesystem::path coldCache = folder / "cold-cache";
    std::filesystem::remove_all(coldCache);
    baseline.push_back(RunMilliseconds({"--version"}, ""));
    const double warmMs = RunMilliseconds(firstFrame, warmCache);
    cold.push_back(RunMilliseconds(firstFrame, coldCache.string()));
    uncached.push_back(RunMilliseconds(firstFrame, ""));
    warm.push_back(warmMs);
    state.SetIterationTime(warmMs / 1000);
  }
  std::filesystem::remove_all(folder);
  gResult = {Median(warm), Median(cold), Median(uncached), Median(baseline), warm.size()};
  state.counters["warm_ms"] = gResult.warm;
  state.counters["cold_ms"] = gResult.cold;
  state.counters["uncached_ms"] = gResult.uncached;
  state.counters["version_ms"] = gResult.baseline;
}

}  // namespace

BENCHMARK(BM_StartUp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Medians& m = gResult;
  std::printf("\nplunkfield --headless --frames 1, median of %zu runs:\n", m.runs);
  std::printf("  warm disk cache          %7.1f ms   goal <= 200 ms: %s\n", m.warm, m.warm <= 200 ? "met" : "MISSED");
  std::printf("  cold (empty cache)       %7.1f ms   ratio cold / warm = %.2f\n", m.cold, m.cold / m.warm);
  std::printf("  no disk cache            %7.1f ms   ratio no cache / warm = %.2f\n", m.uncached, m.uncached / m.warm);
  std::printf("  plunkfield --version     %7.1f ms   ratio warm / version = %.2f\n", m.baseline, m.warm / m.baseline);
  return 0;
}
