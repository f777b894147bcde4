// The HTTP front of the real plunkfield-server under load and under abuse:
//  - kept-alive GET /health from 64 connections at once: answers per second, median and p99;
//  - GET /health, one at a time, kept alive and on a fresh connection each, first with nothing
//    else open (the baseline, in the same run) and then with 100 slow clients (a byte every 2 s)
//    and 2,000 idle sockets open: median and p99, goal p99 <= 100 ms under abuse (and apart, the
//    first answer after the crowd connected, which waits for all of it to be accepted);
//  - the server's memory after a 400 MB Content-Length, a 400 MB chunked body and a million
//    headers were each pushed at it until it closed.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "http_load/http_load_client.h"
#include "support/server_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::LoadConnection;
using bench::LoadResult;
using bench::LoadSettings;

const std::string kHealthRequest = "GET /health HTTP/1.1\r\nHost: bench\r\n\r\n";
constexpr size_t kMegabyte = 1024 * 1024;

struct Figures {
  LoadResult keepAlive64;
  LoadResult quietKeptAlive, quietFresh, abusedKeptAlive, abusedFresh;
  double firstBehindCrowdUs = 0;
  size_t rssBeforeKb = 0, rssAfterKb = 0, peakKb = 0;
  std::vector<std::pair<std::string, int>> refusals;  // attempt, status answered (0: none)
};
Figures gFigures;

size_t StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field + ":")) return std::stoul(line.substr(field.size() + 1));
  }
  return 0;
}

void RaiseOwnOpenFileLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// Requests one at a time for `duration`: on one kept-alive connection, or each on a new one.
LoadResult SequentialHealth(uint16_t port, bool freshConnections, std::chrono::milliseconds duration) {
  if (!freshConnections) {
    return bench::RunLoad(LoadSettings{.port = port, .connections = 1, .duration = duration},
                          [](size_t, uint64_t) { return kHealthRequest; });
  }
  LoadResult result;
  const Clock::time_point start = Clock::now();
  while (Clock::now() - start < duration) {
    const Clock::time_point sent = Clock::now();
    LoadConnection connection(port);
    const auto answer = connection.Exchange(kHealthRequest);
    result.latenciesMicroseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    if (answer) {
      ++result.statusCounts[answer->status];
    } else {
      ++result.transportFailures;
    }
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::ranges::sort(result.latenciesMicroseconds);
  return result;
}

int Connect(uint16_t port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(socket);
    return -1;
  }
  return socket;
}

// Sends `head`, then `piece` again and again up to `totalBytes`, until the server stops taking
// them; the status of its answer, 0 when none came.
int PushUntilRefused(uint16_t port, const std::string& head, const std::string& piece, size_t totalBytes) {
  const int socket = Connect(port);
  if (socket < 0) return 0;
  send(socket, head.data(), head.size(), MSG_NOSIGNAL);
  std::string answer;
  for (size_t sent = 0; sent < totalBytes;) {
    const ssize_t n = send(socket, piece.data(), piece.size(), MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
    pollfd readable{.fd = socket, .events = POLLIN, .revents = 0};
    if (poll(&readable, 1, 0) > 0) break;
  }
  pollfd readable{.fd = socket, .events = POLLIN, .revents = 0};
  std::array<char, 4096> chunk{};
  ssize_t n = 0;
  if (poll(&readable, 1, 3000) > 0) n = recv(socket, chunk.data(), chunk.size(), 0);
  close(socket);
  if (n < 12) return 0;
  return std::stoi(std::string(chunk.data() + 9, 3));
}

std::string ManyHeaders(size_t count) {
  std::string headers;
  for (size_t i = 0; i < count; ++i) headers += "X-H" + std::to_string(i) + ": v\r\n";
  return headers;
}

void BM_HttpFront(benchmark::State& state) {
  RaiseOwnOpenFileLimit();
  test_support::ServerProcess server(std::vector<std::string>{"--log-level", "error"});
  const uint16_t port = server.Port();
  Figures figures;
  for (auto _ : state) {
    figures.keepAlive64 = bench::RunLoad(LoadSettings{.port = port, .connections = 64, .duration = std::chrono::seconds(3)},
                                         [](size_t, uint64_t) { return kHealthRequest; });
    figures.quietKeptAlive = SequentialHealth(port, false, std::chrono::seconds(2));
    figures.quietFresh = SequentialHealth(port, true, std::chrono::seconds(2));

    std::vector<int> slow;
    std::vector<int> idle;
    for (int i = 0; i < 100; ++i) {
      slow.push_back(Connect(port));
      send(slow.back(), "GET /health HTTP/1.1\r\nX-Slow: ", 30, MSG_NOSIGNAL);
    }
    for (int i = 0; i < 2000; ++i) idle.push_back(Connect(port));
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
      while (trickling) {
        for (const int socket : slow) send(socket, "x", 1, MSG_NOSIGNAL);
        for (int waited = 0; waited < 20 && trickling; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    // The first answer waits behind the crowd's accepts (its connection is the last in the
    // backlog); it is reported apart, and the measures below start once the crowd is in.
    const Clock::time_point settleStart = Clock::now();
    LoadConnection(port).Exchange(kHealthRequest);
    figures.firstBehindCrowdUs = std::chrono::duration<double, std::micro>(Clock::now() - settleStart).count();
    figures.abusedKeptAlive = SequentialHealth(port, false, std::chrono::seconds(2));
    figures.abusedFresh = SequentialHealth(port, true, std::chrono::seconds(2));
    trickling = false;
    trickle.join();
    for (const int socket : slow) close(socket);
    for (const int socket : idle) close(socket);

    figures.rssBeforeKb = StatusKb(server.Pid(), "VmRSS");
    figures.refusals = {
        {"Content-Length 400 MB", PushUntilRefused(port, "POST /health HTTP/1.1\r\nContent-Length: 419430400\r\n\r\n",
                                                   std::string(kMegabyte, 'x'), 400 * kMegabyte)},
        {"chunked 400 MB", PushUntilRefused(port, "POST /health HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
                                            "100000\r\n" + std::string(kMegabyte, 'x') + "\r\n", 400 * kMegabyte)},
        {"a million headers", PushUntilRefused(port, "GET /health HTTP/1.1\r\n", ManyHeaders(10'000), 100 * 10'000 * 12)}};
    figures.rssAfterKb = StatusKb(server.Pid(), "VmRSS");
    figures.peakKb = StatusKb(server.Pid(), "VmHWM");
    state.SetIterationTime(figures.keepAlive64.seconds);
  }
  state.counters["keepalive_rps"] = figures.keepAlive64.RequestsPerSecond();
  state.counters["abused_p99_us"] = figures.abusedFresh.LatencyPercentile(0.99);
  gFigures = std::move(figures);
}

void PrintLatency(const char* name, const LoadResult& result) {
  std::printf("  %-36s median %8.1f us   p99 %8.1f us   max %8.1f us   (%llu answers, %llu failures)\n", name,
              result.LatencyPercentile(0.5), result.LatencyPercentile(0.99), result.LatencyPercentile(1.0),
              static_cast<unsigned long long>(result.Answers()),
              static_cast<unsigned long long>(result.transportFailures));
}

}  // namespace

BENCHMARK(BM_HttpFront)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Figures& f = gFigures;
  std::printf("\nplunkfield-server HTTP front, %u cores:\n", std::thread::hardware_concurrency());
  const uint64_t healthy = f.keepAlive64.statusCounts.contains(200) ? f.keepAlive64.statusCounts.at(200) : 0;
  std::printf("  kept-alive GET /health, 64 connections: %.0f answers/s (%llu not 200, %llu failures)\n",
              f.keepAlive64.RequestsPerSecond(), static_cast<unsigned long long>(f.keepAlive64.Answers() - healthy),
              static_cast<unsigned long long>(f.keepAlive64.transportFailures));
  PrintLatency("64 connections, each request", f.keepAlive64);
  std::printf("GET /health one at a time, nothing else open (baseline):\n");
  PrintLatency("kept alive", f.quietKeptAlive);
  PrintLatency("fresh connection each", f.quietFresh);
  std::printf("GET /health one at a time, 100 slow + 2,000 idle sockets open:\n");
  std::printf("  %-36s %8.1f us\n", "first, behind the crowd's accepts", f.firstBehindCrowdUs);
  PrintLatency("kept alive", f.abusedKeptAlive);
  PrintLatency("fresh connection each", f.abusedFresh);
  const double p99Ms = f.abusedFresh.LatencyPercentile(0.99) / 1000;
  std::printf("  p99 fresh under abuse / baseline = %.2f; goal p99 <= 100 ms: %s\n",
              f.abusedFresh.LatencyPercentile(0.99) / f.quietFresh.LatencyPercentile(0.99),
              p99Ms <= 100 ? "met" : "MISSED");
  std::printf("Refusals and memory:\n");
  for (const auto& [attempt, status] : f.refusals) std::printf("  %-24s answered %d\n", attempt.c_str(), status);
  std::printf("  server RSS %.1f MB before, %.1f MB after; peak over the whole run %.1f MB\n", f.rssBeforeKb / 1024.0,
              f.rssAfterKb / 1024.0, f.peakKb / 1024.0);
  return 0;
}
