// The account service of the real plunkfield-server under load: 64 kept-alive connections, each a
// user of its own account, sending logins, then reads, then durable writes (answered only once on
// disk), on SQLite and on PostgreSQL. Each rate is also given as a ratio against that back end's
// raw insert-and-commit loop, measured in the same run on the same disk. Goal: at least 5,000
// durable writes per second on SQLite. Point TMPDIR at the data folder's file system to measure there.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "back_end/fresh_back_end.h"
#include "http_load/http_load_client.h"
#include "raw_commit/raw_commit_rate.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr size_t kConnections = 64;
constexpr std::chrono::seconds kPhase{3};
const std::string kPassword = "92eb5ffee6ae2fec3ad71c777531578fPkf3a1";

std::string PostRequest(const std::string& path, const json& body) {
  const std::string text = body.dump();
  return "POST " + path + " HTTP/1.1\r\nHost: bench\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(text.size()) + "\r\n\r\n" + text;
}

json Credentials(size_t connection) { return {{"name", "user" + std::to_string(connection)}, {"password", kPassword}}; }

json WithData(size_t connection, const std::string& data) {
  json body = Credentials(connection);
  body["data"] = data;
  return body;
}

// Every answer must be the route's success, or the rate measures refusals.
bool AllAnswered(const bench::LoadResult& result, int status, benchmark::State& state, const char* what) {
  if (result.transportFailures == 0 && result.statusCounts.size() == 1 && result.statusCounts.contains(status)) {
    return true;
  }
  std::string seen;
  for (const auto& [answered, count] : result.statusCounts) seen += fmt::format(" {} x{}", answered, count);
  const std::string error = fmt::format("{}: answers{}, transport failures {}", what, seen, result.transportFailures);
  state.SkipWithError(error.c_str());
  return false;
}

void Report(benchmark::State& state, const char* name, const bench::LoadResult& result, double rawRate) {
  state.counters[std::string(name) + "_per_second"] = result.RequestsPerSecond();
  state.counters[std::string(name) + "_x_raw"] = result.RequestsPerSecond() / rawRate;
  state.counters[std::string(name) + "_p99_us"] = result.LatencyPercentile(0.99);
}

// The server's arguments that put its accounts on `backEnd`, with no address limit to refuse the load.
std::vector<std::string> ServerArguments(const bench::FreshBackEnd& backEnd) {
  std::vector<std::string> arguments{"--accounts-requests-per-second", "1000000000"};
  if (backEnd.databaseUrl.empty()) {
    arguments.insert(arguments.end(), {"--data-dir", backEnd.dataFolder.string()});
  } else {
    arguments.insert(arguments.end(), {"--accounts-database-url", backEnd.databaseUrl});
  }
  return arguments;
}

void MeasureService(benchmark::State& state, const bench::FreshBackEnd& backEnd, double rawRate) {
  const test_support::TempFolder folder("account-service-bench");
  const std::vector<std::string> arguments = ServerArguments(backEnd);
  test_support::ServerProcess server(arguments, folder / "server.log");
  const bench::LoadSettings settings{.port = server.Port(), .connections = kConnections, .duration = kPhase};
  bench::LoadConnection setUp(server.Port());
  for (size_t connection = 0; connection < kConnections; ++connection) {
    const auto answer = setUp.Exchange(PostRequest("/v1/accounts/register", WithData(connection, "")));
    if (!answer || answer->status != 201) {
      state.SkipWithError("cannot register the bench accounts");
      return;
    }
  }
  const bench::LoadResult logins = bench::RunLoad(settings, [](size_t connection, uint64_t) {
    return PostRequest("/v1/accounts/login", Credentials(connection));
  });
  const bench::LoadResult reads = bench::RunLoad(settings, [](size_t connection, uint64_t) {
    return PostRequest("/v1/accounts/data/read", Credentials(connection));
  });
  const bench::LoadResult writes = bench::RunLoad(settings, [](size_t connection, uint64_t sequence) {
    return PostRequest("/v1/accounts/data/write",
                       WithData(connection, bench::kStatisticsRecord + std::to_string(sequence)));
  });
  if (!AllAnswered(logins, 200, state, "logins") || !AllAnswered(reads, 200, state, "reads") ||
      !AllAnswered(writes, 200, state, "writes")) {
    return;
  }
  state.counters["raw_commits_per_second"] = rawRate;
  Report(state, "logins", logins, rawRate);
  Report(state, "reads", reads, rawRate);
  Report(state, "durable_writes", writes, rawRate);
  state.SetIterationTime(logins.seconds + reads.seconds + writes.seconds);
}

void BM_AccountServiceOnSqlite(benchmark::State& state) { bench::OnFreshSqlite(state, kPhase, MeasureService); }

void BM_AccountServiceOnPostgres(benchmark::State& state) { bench::OnFreshPostgres(state, kPhase, MeasureService); }

BENCHMARK(BM_AccountServiceOnSqlite)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_AccountServiceOnPostgres)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
