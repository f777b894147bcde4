// Durable account writes per second on each storage back end, against the floor that back end sets:
// its raw insert-and-commit loop (one row, one commit per turn, straight through sqlite3 or libpq),
// measured in the same run on the same disk. The store's writes come from 64 threads at once, as
// from a busy front, so its group commit (SQLite) or the server's own WAL flushing (PostgreSQL) shows.
// Point TMPDIR at the data folder's file system to measure there.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "back_end/fresh_back_end.h"
#include "raw_commit/raw_commit_rate.h"
#include "server/storage/account_store.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kPhase{3};
constexpr int kWriters = 64;

// `kWriters` threads, each calling `turn(thread, count)` until the phase is over; calls per second.
double ThreadedRate(const std::function<void(int, int64_t)>& turn) {
  std::atomic<int64_t> total = 0;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + kPhase;
  std::vector<std::thread> threads;
  for (int t = 0; t < kWriters; ++t) {
    threads.emplace_back([&, t] {
      int64_t count = 0;
      while (Clock::now() < end) {
        turn(t, count++);
      }
      total += count;
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  return static_cast<double>(total) / std::chrono::duration<double>(Clock::now() - start).count();
}

std::string WriterName(int thread) { return "writer" + std::to_string(thread); }

void MeasureStore(benchmark::State& state, const bench::FreshBackEnd& backEnd, double rawRate) {
  const auto store = server::OpenAccountStore(backEnd.dataFolder, backEnd.databaseUrl);
  for (int t = 0; t < kWriters; ++t) {
    store->Create(WriterName(t), "hash", bench::kStatisticsRecord);
  }
  const double writeRate = ThreadedRate([&](int thread, int64_t count) {
    if (!store->WriteData(WriterName(thread), bench::kStatisticsRecord + std::to_string(count))) {
      throw std::runtime_error("a bench account is missing");
    }
  });
  const double readRate =
      ThreadedRate([&](int thread, int64_t) { benchmark::DoNotOptimize(store->Find(WriterName(thread))); });
  state.counters["raw_commits_per_second"] = rawRate;
  state.counters["store_durable_writes_per_second"] = writeRate;
  state.counters["store_writes_x_raw"] = writeRate / rawRate;
  state.counters["store_reads_per_second"] = readRate;
}

void BM_SqliteDurableWrites(benchmark::State& state) { bench::OnFreshSqlite(state, kPhase, MeasureStore); }

void BM_PostgresDurableWrites(benchmark::State& state) { bench::OnFreshPostgres(state, kPhase, MeasureStore); }

BENCHMARK(BM_SqliteDurableWrites)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PostgresDurableWrites)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
