// Durable account writes per second on each storage back end, against the floor that back end sets:
// its raw insert-and-commit loop (one row, one commit per turn, straight through sqlite3 or libpq),
// measured in the same run on the same disk. The store's writes come from 64 threads at once, as
// from a busy front, so its group commit (SQLite) or the server's own WAL flushing (PostgreSQL) shows.
// Point TMPDIR at the data folder's file system to measure there.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/account_store.h"
#include "support/postgres_cluster.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kPhase{3};
constexpr int kWriters = 64;
// About the size of the shared statistics record.
const std::string kRecord = R"({"roomCount":1234,"playerCount":5678,"gameCount":91011,"lastDay":20261225})";

// Runs `turn` with a growing count until the phase is over; turns per second.
double LoopRate(const std::function<void(int64_t)>& turn) {
  const Clock::time_point end = Clock::now() + kPhase;
  const Clock::time_point start = Clock::now();
  int64_t turns = 0;
  while (Clock::now() < end) {
    turn(turns++);
  }
  return static_cast<double>(turns) / std::chrono::duration<double>(Clock::now() - start).count();
}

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

void MeasureStore(benchmark::State& state, server::AccountStore& store, double rawRate) {
  for (int t = 0; t < kWriters; ++t) {
    store.Create(WriterName(t), "hash", kRecord);
  }
  const double writeRate = ThreadedRate([&](int thread, int64_t count) {
    if (!store.WriteData(WriterName(thread), kRecord + std::to_string(count))) {
      throw std::runtime_error("a bench account is missing");
    }
  });
  const double readRate = ThreadedRate([&](int thread, int64_t) { benchmark::DoNotOptimize(store.Find(WriterName(thread))); });
  state.counters["raw_commits_per_second"] = rawRate;
  state.counters["store_durable_writes_per_second"] = writeRate;
  state.counters["store_writes_x_raw"] = writeRate / rawRate;
  state.counters["store_reads_per_second"] = readRate;
}

void CheckSqlite(int result, sqlite3* db) {
  if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
    throw std::runtime_error(std::string("raw SQLite: ") + sqlite3_errmsg(db));
  }
}

double RawSqliteRate(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  CheckSqlite(sqlite3_open(file.c_str(), &db), db);
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owned(db, sqlite3_close);
  CheckSqlite(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                           "CREATE TABLE raw (id INTEGER PRIMARY KEY, data BLOB NOT NULL)",
                           nullptr, nullptr, nullptr),
              db);
  sqlite3_stmt* insert = nullptr;
  CheckSqlite(sqlite3_prepare_v2(db, "INSERT INTO raw (id, data) VALUES (?1, ?2)", -1, &insert, nullptr), db);
  const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> ownedInsert(insert, sqlite3_finalize);
  return LoopRate([&](int64_t id) {
    sqlite3_bind_int64(insert, 1, id);
    sqlite3_bind_blob(insert, 2, kRecord.data(), static_cast<int>(kRecord.size()), SQLITE_STATIC);
    CheckSqlite(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  });
}

void BM_SqliteDurableWrites(benchmark::State& state) {
  for (auto _ : state) {
    const test_support::TempFolder folder("account-store-bench");
    const double rawRate = RawSqliteRate(folder / "raw.sqlite");
    const auto store = server::OpenAccountStore(folder.Path(), "");
    MeasureStore(state, *store, rawRate);
  }
}

void CheckPostgres(PGresult* result, PGconn* connection) {
  const std::unique_ptr<PGresult, decltype(&PQclear)> owned(result, PQclear);
  if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK) {
    throw std::runtime_error(std::string("raw PostgreSQL: ") + PQerrorMessage(connection));
  }
}

double RawPostgresRate(const std::string& url) {
  const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(url.c_str()), PQfinish);
  PGconn* db = connection.get();
  if (PQstatus(db) != CONNECTION_OK) {
    throw std::runtime_error(std::string("raw PostgreSQL: ") + PQerrorMessage(db));
  }
  CheckPostgres(PQexec(db, "CREATE TABLE raw (id BIGINT PRIMARY KEY, data BYTEA NOT NULL)"), db);
  CheckPostgres(PQprepare(db, "insert", "INSERT INTO raw (id, data) VALUES ($1::text::bigint, $2)", 2, nullptr), db);
  return LoopRate([&](int64_t id) {
    const std::string idText = std::to_string(id);
    const char* values[] = {idText.c_str(), kRecord.data()};
    const int lengths[] = {static_cast<int>(idText.size()), static_cast<int>(kRecord.size())};
    const int formats[] = {0, 1};
    CheckPostgres(PQexecPrepared(db, "insert", 2, values, lengths, formats, 0), db);
  });
}

void BM_PostgresDurableWrites(benchmark::State& state) {
  if (!test_support::PostgresCluster::BinaryFolder()) {
    state.SkipWithError("the PostgreSQL server programs are not installed");
    return;
  }
  for (auto _ : state) {
    test_support::PostgresCluster cluster;
    const double rawRate = RawPostgresRate(cluster.Url(cluster.CreateDatabase()));
    const auto store = server::OpenAccountStore("unused-by-postgres", cluster.Url(cluster.CreateDatabase()));
    MeasureStore(state, *store, rawRate);
  }
}

BENCHMARK(BM_SqliteDurableWrites)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PostgresDurableWrites)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
