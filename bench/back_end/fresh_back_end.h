#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace bench {

// Where a bench keeps its accounts, as the server's settings name it: the SQLite file in
// dataFolder when databaseUrl is empty, else the PostgreSQL database at databaseUrl (dataFolder empty).
struct FreshBackEnd {
  std::filesystem::path dataFolder;
  std::string databaseUrl;
};

// What a bench measures on a fresh back end, given that back end's raw commit rate (commits per
// second) to set its figures against.
using BackEndMeasure = std::function<void(benchmark::State&, const FreshBackEnd&, double rawRate)>;

// Once per iteration: a new temporary folder, the raw SQLite commit rate there over `phase`, then
// `measure` on an empty data folder beside it.
void OnFreshSqlite(benchmark::State& state, std::chrono::seconds phase, const BackEndMeasure& measure);
// Once per iteration: a throwaway cluster, the raw commit rate into one new database of it over
// `phase`, then `measure` on another. Skips the bench when PostgreSQL is not installed.
void OnFreshPostgres(benchmark::State& state, std::chrono::seconds phase, const BackEndMeasure& measure);

}  // namespace bench
