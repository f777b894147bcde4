#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace bench {

// About the size of the shared statistics record.
inline const std::string kStatisticsRecord =
    R"({"roomCount":1234,"playerCount":5678,"gameCount":91011,"lastDay":20261225})";

// The floor a storage back end sets for durable writes, measured in the same run as what is set
// against it: one row of kStatisticsRecord inserted and committed per turn from one thread, for
// `phase`; commits per second. Throws std::runtime_error when the database refuses.

// Straight through sqlite3 into a new file (WAL, synchronous=FULL, as the account store runs it).
double RawSqliteCommitRate(const std::filesystem::path& file, std::chrono::seconds phase);
// Straight through libpq into the empty database at `url`.
double RawPostgresCommitRate(const std::string& url, std::chrono::seconds phase);

}  // namespace bench
