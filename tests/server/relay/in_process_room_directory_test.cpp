// Where the directory places new rooms: spread over the workers even when they come in a burst
// through one worker's lobby, whose connections are only passing through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/relay/in_process_room_directory.h"

namespace server {
namespace {

// Places `rooms` rooms one after another, each where the directory says; the rooms per worker.
std::vector<size_t> PlaceInTurn(InProcessRoomDirectory& directory, size_t workers, size_t rooms) {
  std::vector<size_t> placed(workers, 0);
  for (size_t i = 0; i < rooms; ++i) {
    const size_t worker = directory.LeastLoaded();
    EXPECT_TRUE(directory.Reserve("room " + std::to_string(i), worker));
    ++placed.at(worker);
  }
  return placed;
}

TEST(InProcessRoomDirectoryTest, ABurstThroughTheLobbySpreadsOverEveryWorker) {
  InProcessRoomDirectory directory(4);
  directory.SetLoad(0, 800);  // everyone arrives at the first worker's lobby at once
  EXPECT_EQ(PlaceInTurn(directory, 4, 400), (std::vector<size_t>{100, 100, 100, 100}));
}

TEST(InProcessRoomDirectoryTest, WithRoomsEvenConnectionsDecide) {
  InProcessRoomDirectory directory(2);
  directory.SetLoad(0, 2);
  EXPECT_EQ(directory.LeastLoaded(), 1u);
  ASSERT_TRUE(directory.Reserve("first", 1));
  EXPECT_EQ(directory.LeastLoaded(), 0u) << "the other worker has a room now";
}

TEST(InProcessRoomDirectoryTest, AReleasedRoomFreesItsWorker) {
  InProcessRoomDirectory directory(2);
  ASSERT_TRUE(directory.Reserve("a", 0));
  ASSERT_TRUE(directory.Reserve("b", 1));
  ASSERT_TRUE(directory.Reserve("c", 1));
  directory.Release("b");
  directory.Release("c");
  directory.Release("unknown");  // no room of that name: nothing changes
  EXPECT_EQ(directory.LeastLoaded(), 1u);
}

}  // namespace
}  // namespace server
