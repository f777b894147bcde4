#include "server/storage/connection_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "server/storage/storage_error.h"

namespace {

using Pool = server::ConnectionPool<int>;

struct CountingOpener {
  int opened = 0;
  Pool::Opener Opener() {
    return [this] { return std::make_unique<int>(++opened); };
  }
};

TEST(ConnectionPool, HandsBackTheSameConnectionInsteadOfOpeningAnother) {
  CountingOpener opener;
  Pool pool(opener.Opener(), 4, std::chrono::milliseconds(10), "test connection");
  { const auto lease = pool.Acquire(); }
  const auto lease = pool.Acquire();
  EXPECT_EQ(*lease, 1);
  EXPECT_EQ(opener.opened, 1);
}

TEST(ConnectionPool, FullPoolIsAStorageErrorNamingWhatDidNotComeFree) {
  CountingOpener opener;
  Pool pool(opener.Opener(), 2, std::chrono::milliseconds(10), "test connection");
  const auto first = pool.Acquire();
  const auto second = pool.Acquire();
  try {
    pool.Acquire();
    FAIL() << "a third connection was handed out";
  } catch (const server::StorageError& error) {
    EXPECT_NE(std::string(error.what()).find("no test connection came free"), std::string::npos) << error.what();
  }
  EXPECT_EQ(opener.opened, 2);
}

TEST(ConnectionPool, BrokenConnectionIsDroppedAndItsPlaceReopened) {
  CountingOpener opener;
  Pool pool(opener.Opener(), 1, std::chrono::milliseconds(10), "test connection");
  {
    auto lease = pool.Acquire();
    lease.MarkBroken();
  }
  EXPECT_EQ(*pool.Acquire(), 2);
}

TEST(ConnectionPool, FailedOpeningGivesItsPlaceBack) {
  int attempts = 0;
  Pool pool(
      [&attempts]() -> std::unique_ptr<int> {
        if (++attempts == 1) {
          throw server::StorageError("unreachable");
        }
        return std::make_unique<int>(attempts);
      },
      1, std::chrono::milliseconds(10), "test connection");
  EXPECT_THROW(pool.Acquire(), server::StorageError);
  EXPECT_EQ(*pool.Acquire(), 2);
}

}  // namespace
