#include "server/storage/postgres_account_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/account_store.h"
#include "server/storage/storage_error.h"
#include "support/postgres_cluster.h"

namespace {

using test_support::PostgresCluster;

// The message of the StorageError that opening `url` throws.
std::string OpeningError(const std::string& url) {
  try {
    server::OpenAccountStore("unused-by-postgres", url);
  } catch (const server::StorageError& error) {
    return error.what();
  }
  ADD_FAILURE() << "the store opened";
  return "";
}

TEST(PostgresAccountStore, UnreachableDatabaseIsAStorageErrorWithoutThePassword) {
  const std::string message =
      OpeningError("postgresql://ada:Sup3r-Secret@/accounts?host=/tmp/plunkfield-no-such-socket-folder");
  EXPECT_EQ(message.find("Sup3r-Secret"), std::string::npos) << message;
  EXPECT_NE(message.find("cannot connect to the accounts database postgresql://ada:***@/accounts"), std::string::npos)
      << message;
}

// A cluster of the test's own, since it goes down for a while.
TEST(PostgresAccountStore, StoppedServerIsAStorageErrorWithoutThePasswordAndWritesResumeWhenItIsBack) {
  if (!PostgresCluster::BinaryFolder()) {
    GTEST_SKIP() << "the PostgreSQL server programs (initdb, pg_ctl) are not installed";
  }
  PostgresCluster cluster;
  const auto store =
      server::OpenAccountStore("unused-by-postgres", cluster.CreatePasswordRoleWithDatabase("owner", "St0p-secret"));
  ASSERT_TRUE(store->Create("ada", "hash", "d0"));
  cluster.Stop();
  for (int attempt = 0; attempt < 2; ++attempt) {  // the pooled connection fails, then a new one cannot connect
    try {
      store->WriteData("ada", "lost");
      ADD_FAILURE() << "a write to a stopped server was answered";
    } catch (const server::StorageError& error) {
      EXPECT_EQ(std::string(error.what()).find("St0p-secret"), std::string::npos) << error.what();
    }
  }
  cluster.Start();
  EXPECT_TRUE(store->WriteData("ada", "d1"));
  EXPECT_EQ(store->Find("ada")->data, "d1");
}

class PostgresAccountStoreOnCluster : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (PostgresCluster::BinaryFolder()) {
      _cluster = std::make_unique<PostgresCluster>();
    }
  }
  static void TearDownTestSuite() { _cluster.reset(); }
  void SetUp() override {
    if (_cluster == nullptr) {
      GTEST_SKIP() << "the PostgreSQL server programs (initdb, pg_ctl) are not installed";
    }
  }
  static PostgresCluster& Cluster() { return *_cluster; }

 private:
  static inline std::unique_ptr<PostgresCluster> _cluster;
};

TEST_F(PostgresAccountStoreOnCluster, RoleWithAPasswordOpensTheStoreAndKeepsAccounts) {
  const std::string url = Cluster().CreatePasswordRoleWithDatabase("keeper", "K33p-it-quiet");
  const auto store = server::OpenAccountStore("unused-by-postgres", url);
  ASSERT_TRUE(store->Create("ada", "hash", "data"));
  EXPECT_EQ(store->Find("ada")->data, "data");
}

TEST_F(PostgresAccountStoreOnCluster, WrongPasswordIsAStorageErrorShowingNeitherPassword) {
  const std::string right = Cluster().CreatePasswordRoleWithDatabase("guard", "R1ght-pass");
  std::string wrong = right;
  wrong.replace(wrong.find("R1ght-pass"), 10, "Wr0ng-pass");
  const std::string message = OpeningError(wrong);
  EXPECT_EQ(message.find("Wr0ng-pass"), std::string::npos) << message;
  EXPECT_EQ(message.find("R1ght-pass"), std::string::npos) << message;
  EXPECT_NE(message.find("password authentication failed"), std::string::npos) << message;
}

// Servers that start together on a fresh database: without the lock, two would create the same
// tables at once and one would fail.
TEST_F(PostgresAccountStoreOnCluster, StoresOpeningTogetherMigrateInTurn) {
  constexpr int kServers = 6;
  const std::string database = Cluster().CreateDatabase();
  std::atomic<int> failures = 0;
  std::vector<std::thread> servers;
  for (int s = 0; s < kServers; ++s) {
    servers.emplace_back([&] {
      try {
        server::OpenAccountStore("unused-by-postgres", Cluster().Url(database));
      } catch (const server::StorageError& error) {
        ++failures;
        ADD_FAILURE() << error.what();
      }
    });
  }
  for (std::thread& thread : servers) {
    thread.join();
  }
  EXPECT_EQ(failures, 0);
  // Each step once: a step run twice would have failed its primary key.
  Cluster().RunSql(database,
                   "DO $$ BEGIN IF (SELECT count(*) FROM schema_migrations) <> (SELECT max(version) FROM "
                   "schema_migrations) THEN RAISE 'a migration step ran twice'; END IF; END $$");
}

TEST_F(PostgresAccountStoreOnCluster, LostConnectionIsAStorageErrorAndTheNextCallGetsAFreshOne) {
  const std::string database = Cluster().CreateDatabase();
  const auto store = server::OpenAccountStore("unused-by-postgres", Cluster().Url(database));
  ASSERT_TRUE(store->Create("ada", "hash", "d0"));
  // Ends every connection the store holds, as a restart of the database server would.
  const auto dropConnections = [&] {
    Cluster().RunSql(database,
                     "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                     " WHERE datname = current_database() AND pid <> pg_backend_pid()");
  };
  dropConnections();
  EXPECT_THROW(store->WriteData("ada", "lost"), server::StorageError);
  EXPECT_TRUE(store->WriteData("ada", "d1"));
  dropConnections();
  EXPECT_THROW(store->Find("ada"), server::StorageError);
  EXPECT_EQ(store->Find("ada")->data, "d1");
}

}  // namespace
