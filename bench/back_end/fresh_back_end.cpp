/*
 * Each iteration builds its storage from scratch, times the raw commit loop on it first and then
 * hands `measure` an untouched sibling, so both figures come from the same disk. The temporary
 * folder or cluster is a local of the loop body and must outlive the `measure` call.
 */
#include "back_end/fresh_back_end.h"

#include "raw_commit/raw_commit_rate.h"
#include "support/postgres_cluster.h"
#include "support/temp_folder.h"

namespace bench {

void OnFreshSqlite(benchmark::State& state, std::chrono::seconds phase, const BackEndMeasure& measure) {
  for (auto _ : state) {
    const test_support::TempFolder folder("account-bench-sqlite");
    const double rawRate = RawSqliteCommitRate(folder / "raw.sqlite", phase);
    measure(state, FreshBackEnd{.dataFolder = folder / "data", .databaseUrl = ""}, rawRate);
  }
}

void OnFreshPostgres(benchmark::State& state, std::chrono::seconds phase, const BackEndMeasure& measure) {
  if (!test_support::PostgresCluster::BinaryFolder()) {
    state.SkipWithError("the PostgreSQL server programs are not installed");
    return;
  }
  for (auto _ : state) {
    test_support::PostgresCluster cluster;
    // The raw loop gets a database of its own, so its rows never reach the one that `measure`
    // fills.
    const double rawRate = RawPostgresCommitRate(cluster.Url(cluster.CreateDatabase()), phase);
    measure(state, FreshBackEnd{.dataFolder = {}, .databaseUrl = cluster.Url(cluster.CreateDatabase())}, rawRate);
  }
}

}  // namespace bench
