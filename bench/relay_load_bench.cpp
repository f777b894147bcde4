// The room relay of the real plunkfield-server under a race's worst traffic, from a load generator
// of ours (bench/relay_load): N rooms of two players, each player steering 60 calls a second through
// the server and sending its ball's state 20 times a second, each master its 14 rows' state too.
// Each room has a UDP socket of its own, as its players would have devices of their own.
// For each worker count, N grows until the p99 relay latency passes 5 ms, a player cannot get in or
// the relay refuses something; reported: the players held (CCU) and CCU per worker core, p50/p99
// latency of calls and states (from the send times in the payload: calls carry µs, states a ms
// stamp the load maps back to its µs send time), packets and bytes per second per player (from the
// server's own /metrics), the CPU use of the server, of its busiest thread and of the load
// generator, and the machine's load average. Packets are the relay's messages; datagrams are what
// crossed the sockets (acknowledgements and pings included), counted on the load's side of each
// link. A run whose load sent under 98% of its calls is marked and ends the sweep: its latencies
// are the load's as much as the relay's.
//
// CCU per core: with --relay-cpus the server's threads run on the first K of the CPUs listed (K the
// worker count) and the load on all the others, so the workers have K cores and the load does not
// take theirs; pick CPUs that other programs leave idle. The server's CPU use is reported beside it,
// and the machine's load average (give both with the figures). On loopback the relay's sends also
// pay for delivering each datagram into the load's socket and waking its thread, work a remote
// client's own machine would do.
//
//   bench_relay_load_bench [--workers 1,2,4] [--rooms 250,500,...] [--seconds 3] [--ramp 3]
//                          [--rooms-per-thread 25] [--relay-cpus 2,3,4,8]
#include <CLI/CLI.hpp>
#include <httplib.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "relay_load/race_load_shard.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kLatencyGoalUs = 5000;
// The part of its calls the load must have sent for a run to count.
constexpr double kLoadShare = 0.98;

// The sum over all samples of each of the relay's counters in /metrics; "<name> worker <n>" keys also
// hold each worker's own sample of the families labelled by worker alone.
std::map<std::string, double> RelayTotals(uint16_t port) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(std::chrono::seconds(5));
  const auto result = client.Get("/metrics");
  if (!result || result->status != 200) throw std::runtime_error("no /metrics from the server");
  std::map<std::string, double> totals;
  std::istringstream lines(result->body);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line.front() == '#') continue;
    const size_t nameEnd = line.find_first_of("{ ");
    const size_t valueStart = line.rfind(' ');
    if (nameEnd == std::string::npos || valueStart == std::string::npos) continue;
    const double value = std::stod(line.substr(valueStart + 1));
    totals[line.substr(0, nameEnd)] += value;
    const std::string workerLabel = "{worker=\"";
    if (line.compare(nameEnd, workerLabel.size(), workerLabel) == 0) {
      const size_t numberStart = nameEnd + workerLabel.size();
      const size_t numberEnd = line.find('"', numberStart);
      if (numberEnd != std::string::npos && line.compare(numberEnd, 2, "\"}") == 0) {
        totals[line.substr(0, nameEnd) + " worker " + line.substr(numberStart, numberEnd - numberStart)] = value;
      }
    }
  }
  return totals;
}

// User and system CPU seconds so far of the process or thread whose stat file this is.
double CpuSeconds(const std::filesystem::path& statFile) {
  std::ifstream stat(statFile);
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double CpuSeconds(pid_t pid) { return CpuSeconds("/proc/" + std::to_string(pid) + "/stat"); }

// Each thread's CPU seconds so far, by thread id.
std::map<std::string, double> ThreadCpuSeconds(pid_t pid) {
  std::map<std::string, double> threads;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    threads[task.path().filename().string()] = CpuSeconds(task.path() / "stat");
  }
  return threads;
}

// The most CPU any one thread used between the two readings: the busiest relay worker.
double BusiestThread(const std::map<std::string, double>& before, const std::map<std::string, double>& after) {
  double most = 0;
  for (const auto& [thread, seconds] : after) {
    const auto earlier = before.find(thread);
    most = std::max(most, seconds - (earlier == before.end() ? 0 : earlier->second));
  }
  return most;
}

std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The CPUs this process may run on, in order.
std::vector<int> AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) throw std::runtime_error("cannot read the CPUs allowed");
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  }
  return cpus;
}

void PinTask(pid_t task, const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cpus) CPU_SET(cpu, &set);
  if (sched_setaffinity(task, sizeof(set), &set) != 0) {
    throw std::runtime_error("cannot pin task " + std::to_string(task));
  }
}

// The server's threads (those to come inherit it) on the first `cores` of `relayChoice`, this
// process, the load, on the other allowed CPUs.
void PinApart(pid_t server, size_t cores, const std::vector<int>& relayChoice) {
  if (relayChoice.size() < cores) throw std::runtime_error("fewer relay CPUs listed than workers");
  const std::vector<int> relayCpus(relayChoice.begin(), relayChoice.begin() + static_cast<std::ptrdiff_t>(cores));
  std::vector<int> loadCpus;
  for (int cpu : AllowedCpus()) {
    if (std::find(relayCpus.begin(), relayCpus.end(), cpu) == relayCpus.end()) loadCpus.push_back(cpu);
  }
  if (loadCpus.empty()) throw std::runtime_error("no CPU left for the load beside the relay's");
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(server) + "/task")) {
    PinTask(static_cast<pid_t>(std::stol(task.path().filename().string())), relayCpus);
  }
  PinTask(0, loadCpus);
}

struct RunFigures {
  size_t players = 0, racing = 0;
  double callP50 = 0, callP99 = 0, stateP99 = 0;
  double packetsInPerPlayer = 0, packetsOutPerPlayer = 0, bytesInPerPlayer = 0, bytesOutPerPlayer = 0;
  double datagramsInPerPlayer = 0, datagramsOutPerPlayer = 0;
  double serverCores = 0, loadCores = 0, busiestWorkerCores = 0;
  uint64_t errors = 0;
  uint64_t callsSent = 0, callsReceived = 0;
  std::string playersPerWorker;  // "a/b/..." at the window's end
  // The load sent each player's 60 calls a second: a shard that fell behind measured itself too.
  bool LoadKeptUp(double seconds) const {
    return static_cast<double>(callsSent) >= kLoadShare * 60.0 * seconds * static_cast<double>(players);
  }
  bool Held() const { return racing == players && errors == 0 && callP99 <= kLatencyGoalUs && stateP99 <= kLatencyGoalUs; }
};

RunFigures RunOnce(size_t workers, size_t rooms, size_t roomsPerShard, double seconds, double ramp,
                   const std::vector<int>& relayCpus, const std::filesystem::path& log) {
  test_support::TempFolder data("relay-load");
  test_support::ServerProcess server({"--relay-workers", std::to_string(workers), "--log-level", "warning",
                                      "--data-dir", data.Path().string()},
                                     log);
  if (!relayCpus.empty()) PinApart(server.Pid(), workers, relayCpus);
  const auto start = Clock::now();
  const auto rampTime = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(ramp + static_cast<double>(rooms) / 250.0));
  const auto window = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::unique_ptr<bench::RaceLoadShard>> shards;
  const size_t shardCount = (rooms + roomsPerShard - 1) / roomsPerShard;
  for (size_t i = 0; i < shardCount; ++i) {
    const size_t shardRooms = rooms / shardCount + (i < rooms % shardCount ? 1 : 0);
    shards.push_back(std::make_unique<bench::RaceLoadShard>(bench::ShardPlan{
        server.RelayPort(), shardRooms, "load " + std::to_string(i) + "-", start + rampTime, start + rampTime + window}));
  }
  for (auto& shard : shards) shard->Start();
  std::this_thread::sleep_until(start + rampTime);
  const auto before = RelayTotals(server.Port());
  const double cpuBefore = CpuSeconds(server.Pid());
  const auto threadsBefore = ThreadCpuSeconds(server.Pid());
  const double loadCpuBefore = CpuSeconds(getpid());
  std::this_thread::sleep_until(start + rampTime + window);
  const auto after = RelayTotals(server.Port());
  const double cpuAfter = CpuSeconds(server.Pid());
  const auto threadsAfter = ThreadCpuSeconds(server.Pid());
  const double loadCpuAfter = CpuSeconds(getpid());

  RunFigures figures;
  bench::LatencyHistogram calls, states;
  for (auto& shard : shards) {
    const bench::ShardFigures seen = shard->Finish();
    calls.Merge(seen.callLatency);
    states.Merge(seen.stateLatency);
    figures.players += seen.players;
    figures.racing += seen.racing;
    figures.errors += seen.errorReports;
    figures.callsSent += seen.callsSent;
    figures.callsReceived += seen.callsReceived;
    figures.datagramsInPerPlayer += static_cast<double>(seen.datagramsToRelay);
    figures.datagramsOutPerPlayer += static_cast<double>(seen.datagramsFromRelay);
  }
  figures.callP50 = calls.PercentileUs(0.5);
  figures.callP99 = calls.PercentileUs(0.99);
  figures.stateP99 = states.PercentileUs(0.99);
  const double perPlayerSecond = static_cast<double>(figures.players) * seconds;
  auto rate = [&](const std::string& name) { return (after.at(name) - before.at(name)) / perPlayerSecond; };
  figures.datagramsInPerPlayer /= perPlayerSecond;
  figures.datagramsOutPerPlayer /= perPlayerSecond;
  figures.packetsInPerPlayer = rate("plunkfield_relay_received_packets_total");
  figures.packetsOutPerPlayer = rate("plunkfield_relay_sent_packets_total");
  figures.bytesInPerPlayer = rate("plunkfield_relay_received_bytes_total");
  figures.bytesOutPerPlayer = rate("plunkfield_relay_sent_bytes_total");
  for (size_t worker = 0; worker < workers; ++worker) {
    const auto found = after.find("plunkfield_relay_players worker " + std::to_string(worker));
    figures.playersPerWorker += (worker == 0 ? "" : "/") + std::to_string(found == after.end() ? 0 : static_cast<long>(found->second));
  }
  figures.serverCores = (cpuAfter - cpuBefore) / seconds;
  figures.loadCores = (loadCpuAfter - loadCpuBefore) / seconds;
  figures.busiestWorkerCores = BusiestThread(threadsBefore, threadsAfter) / seconds;
  return figures;
}

std::vector<size_t> ParseList(const std::string& text) {
  std::vector<size_t> values;
  std::istringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) values.push_back(std::stoul(item));
  if (values.empty()) throw std::invalid_argument("an empty list: " + text);
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The room relay under a race's worst traffic"};
  app.footer(
      "For each worker count, rooms of two race (60 calls/s and 20 state packets/s per player, 14 rows' state\n"
      "per master) in growing numbers until the p99 latency of calls or states passes 5 ms, a player is refused\n"
      "or the load falls behind. CCU per core is the most players held over the workers' cores; with\n"
      "--relay-cpus the server runs on as many of those CPUs as it has workers and the load elsewhere.\n"
      "Give the machine's load average with the figures.");
  std::string workerList = "1,2,4";
  std::string roomList = "25,50,75,100,150,200,300,400,600,800,1000,1500,2000";
  double seconds = 3;
  double ramp = 3;
  size_t roomsPerShard = 25;
  std::string relayCpuList;
  app.add_option("--workers", workerList, "Relay worker counts to measure, comma-separated")->capture_default_str();
  app.add_option("--rooms", roomList, "Rooms of two to try for each, ascending")->capture_default_str();
  app.add_option("--seconds", seconds, "Measuring window of each run")->check(CLI::Range(0.5, 60.0))->capture_default_str();
  app.add_option("--ramp", ramp, "Seconds to let the rooms fill before measuring (plus 1 per 250 rooms)")
      ->check(CLI::Range(0.5, 60.0))
      ->capture_default_str();
  app.add_option("--rooms-per-thread", roomsPerShard,
                 "Rooms each load thread drives; small enough that the load keeps up with its players")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  app.add_option("--relay-cpus", relayCpuList,
                 "CPUs for the server, comma-separated; it runs on the first as many as it has workers, the load on "
                 "all other CPUs (default: no pinning)");
  // scripts/bench hands every bench the flags of the benchmark library; they mean nothing here.
  app.allow_extras();
  CLI11_PARSE(app, argc, argv);
  for (const std::string& extra : app.remaining()) std::fprintf(stderr, "ignored: %s\n", extra.c_str());
  if (!test_support::ServerProcess::ProgramExists()) {
    std::cerr << test_support::ServerProcess::ProgramPath() << " is not built\n";
    return 1;
  }
  const std::filesystem::path log = std::filesystem::temp_directory_path() / "relay_load_bench_server.log";
  std::printf("server log: %s\n", log.c_str());
  std::printf("%7s %6s %7s %7s %9s %9s %9s %8s %8s %8s %8s %9s %9s %7s %7s %6s %6s  %-15s  %s\n", "workers", "rooms", "CCU",
              "racing", "call p50", "call p99", "state p99", "pkt in/s", "pkt out", "dgr in", "dgr out", "B in/s", "B out/s",
              "cores", "busiest", "load", "errors",
              "load average", "players per worker");
  std::vector<int> relayCpus;
  if (!relayCpuList.empty()) {
    for (size_t cpu : ParseList(relayCpuList)) relayCpus.push_back(static_cast<int>(cpu));
  }
  std::map<size_t, RunFigures> held;  // workers -> the run with the most CCU held
  for (const size_t workers : ParseList(workerList)) {
    for (const size_t rooms : ParseList(roomList)) {
      const RunFigures f = RunOnce(workers, rooms, roomsPerShard, seconds, ramp, relayCpus, log);
      std::printf("%7zu %6zu %7zu %7zu %7.0fus %7.0fus %7.0fus %8.1f %8.1f %8.1f %8.1f %9.0f %9.0f %7.2f %7.2f %6.2f %6llu  %s  %s%s%s\n",
                  workers, rooms, f.players, f.racing, f.callP50, f.callP99, f.stateP99, f.packetsInPerPlayer,
                  f.packetsOutPerPlayer, f.datagramsInPerPlayer, f.datagramsOutPerPlayer,
                  f.bytesInPerPlayer, f.bytesOutPerPlayer, f.serverCores, f.busiestWorkerCores, f.loadCores, static_cast<unsigned long long>(f.errors),
                  LoadAverage().c_str(), f.playersPerWorker.c_str(), f.Held() ? "" : "  (not held)",
                  f.LoadKeptUp(seconds) ? "" : "  (the load sent under 98% of its calls)");
      std::fflush(stdout);
      // A run whose load fell behind says nothing of the relay; the next, bigger, would fall further.
      if (!f.Held() || !f.LoadKeptUp(seconds)) break;
      held[workers] = f;
    }
  }
  std::printf("\nCCU held with p99 <= 5 ms:\n");
  for (const auto& [workers, f] : held) {
    const auto ccu = static_cast<double>(f.players);
    std::printf("  %zu worker(s): %zu CCU, %.0f CCU per worker core; the server used %.2f cores: %.0f CCU per busy core\n",
                workers, f.players, ccu / static_cast<double>(workers), f.serverCores, ccu / f.serverCores);
  }
  return 0;
}
