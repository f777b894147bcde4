#include "server/storage/group_commit_queue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/account_write.h"

namespace {

using server::AccountWrite;
using server::GroupCommitQueue;

AccountWrite WriteOf(const std::string& name) { return AccountWrite{AccountWrite::Kind::WriteData, name, {}, "data"}; }

// A commit that holds the first group until released, so the writes that arrive meanwhile pile up
// behind it; it records each group's names and refuses the names starting with "missing".
class HeldCommits {
 public:
  std::vector<bool> Commit(const std::vector<AccountWrite>& writes) {
    std::unique_lock lock(_mutex);
    std::vector<std::string> names;
    for (const AccountWrite& write : writes) {
      names.push_back(write.name);
    }
    _groups.push_back(names);
    _changed.notify_all();
    _changed.wait(lock, [this] { return _released; });
    if (names.front() == "failing") {
      throw std::runtime_error("the disk is full");
    }
    std::vector<bool> results;
    for (const std::string& name : names) {
      results.push_back(name.rfind("missing", 0) != 0);
    }
    return results;
  }

  void WaitForGroups(std::size_t count) {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [&] { return _groups.size() >= count; });
  }
  void Release() {
    const std::lock_guard lock(_mutex);
    _released = true;
    _changed.notify_all();
  }
  std::vector<std::vector<std::string>> Groups() {
    const std::lock_guard lock(_mutex);
    return _groups;
  }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<std::vector<std::string>> _groups;
  bool _released = false;
};

void WaitUntilWaiting(GroupCommitQueue& queue, std::size_t count) {
  while (queue.WaitingCount() < count) {
    std::this_thread::yield();
  }
}

TEST(GroupCommitQueue, WritesArrivingDuringACommitShareTheNextOneWithTheirOwnResults) {
  HeldCommits commits;
  GroupCommitQueue queue([&](const std::vector<AccountWrite>& writes) { return commits.Commit(writes); }, 16);
  auto first = std::async(std::launch::async, [&] { return queue.Submit(WriteOf("first")); });
  commits.WaitForGroups(1);
  std::vector<std::future<bool>> later;
  for (const std::string name : {"ada", "missing-1", "bob", "missing-2"}) {
    later.push_back(std::async(std::launch::async, [&queue, name] { return queue.Submit(WriteOf(name)); }));
  }
  WaitUntilWaiting(queue, 4);
  for (std::future<bool>& result : later) {
    EXPECT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "answered before its commit";
  }
  commits.Release();
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(later[0].get());
  EXPECT_FALSE(later[1].get());
  EXPECT_TRUE(later[2].get());
  EXPECT_FALSE(later[3].get());
  const auto groups = commits.Groups();
  ASSERT_EQ(groups.size(), 2U) << "the four waiting writes go in one group";
  EXPECT_EQ(groups[1].size(), 4U);
}

TEST(GroupCommitQueue, FailedCommitThrowsToItsGroupAloneAndTheNextGroupCommits) {
  HeldCommits commits;
  GroupCommitQueue queue([&](const std::vector<AccountWrite>& writes) { return commits.Commit(writes); }, 16);
  auto failing = std::async(std::launch::async, [&] { return queue.Submit(WriteOf("failing")); });
  commits.WaitForGroups(1);
  commits.Release();
  EXPECT_THROW(failing.get(), std::runtime_error);
  EXPECT_TRUE(queue.Submit(WriteOf("after")));
}

TEST(GroupCommitQueue, GroupsHoldAtMostTheLimit) {
  HeldCommits commits;
  std::vector<std::future<bool>> results;
  {
    GroupCommitQueue queue([&](const std::vector<AccountWrite>& writes) { return commits.Commit(writes); }, 2);
    results.push_back(std::async(std::launch::async, [&] { return queue.Submit(WriteOf("first")); }));
    commits.WaitForGroups(1);
    for (int i = 0; i < 4; ++i) {
      results.push_back(std::async(std::launch::async, [&queue, i] { return queue.Submit(WriteOf(std::to_string(i))); }));
    }
    WaitUntilWaiting(queue, 4);
    commits.Release();
    for (std::future<bool>& result : results) {
      EXPECT_TRUE(result.get());
    }
  }
  for (const auto& group : commits.Groups()) {
    EXPECT_LE(group.size(), 2U);
  }
  EXPECT_GE(commits.Groups().size(), 3U);
}

}  // namespace
