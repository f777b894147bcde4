#include "raw_commit/raw_commit_rate.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Runs `turn` with a growing count until the phase is over; turns per second.
double LoopRate(std::chrono::seconds phase, const std::function<void(int64_t)>& turn) {
  const Clock::time_point end = Clock::now() + phase;
  const Clock::time_point start = Clock::now();
  int64_t turns = 0;
  while (Clock::now() < end) {
    turn(turns++);
  }
  return static_cast<double>(turns) / std::chrono::duration<double>(Clock::now() - start).count();
}

void CheckSqlite(int result, sqlite3* db) {
  if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
    throw std::runtime_error(std::string("raw SQLite: ") + sqlite3_errmsg(db));
  }
}

void CheckPostgres(PGresult* result, PGconn* connection) {
  const std::unique_ptr<PGresult, decltype(&PQclear)> owned(result, PQclear);
  if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK) {
    throw std::runtime_error(std::string("raw PostgreSQL: ") + PQerrorMessage(connection));
  }
}

}  // namespace

double RawSqliteCommitRate(const std::filesystem::path& file, std::chrono::seconds phase) {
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
  return LoopRate(phase, [&](int64_t id) {
    sqlite3_bind_int64(insert, 1, id);
    const int size = static_cast<int>(kStatisticsRecord.size());
    sqlite3_bind_blob(insert, 2, kStatisticsRecord.data(), size, SQLITE_STATIC);
    CheckSqlite(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  });
}

double RawPostgresCommitRate(const std::string& url, std::chrono::seconds phase) {
  const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(url.c_str()), PQfinish);
  PGconn* db = connection.get();
  if (PQstatus(db) != CONNECTION_OK) {
    throw std::runtime_error(std::string("raw PostgreSQL: ") + PQerrorMessage(db));
  }
  CheckPostgres(PQexec(db, "CREATE TABLE raw (id BIGINT PRIMARY KEY, data BYTEA NOT NULL)"), db);
  CheckPostgres(PQprepare(db, "insert", "INSERT INTO raw (id, data) VALUES ($1::text::bigint, $2)", 2, nullptr), db);
  return LoopRate(phase, [&](int64_t id) {
    const std::string idText = std::to_string(id);
    const char* values[] = {idText.c_str(), kStatisticsRecord.data()};
    const int lengths[] = {static_cast<int>(idText.size()), static_cast<int>(kStatisticsRecord.size())};
    const int formats[] = {0, 1};
    CheckPostgres(PQexecPrepared(db, "insert", 2, values, lengths, formats, 0), db);
  });
}

}  // namespace bench
