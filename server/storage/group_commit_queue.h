#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "server/storage/account_write.h"

namespace server {

// One writer thread that commits account writes in groups: the writes that arrive while a commit
// runs go into the next transaction together, so one durable flush answers many callers. Each caller
// waits until its group committed and gets its own write's result (a taken name fails that Create
// alone); a failed commit throws its error to every caller of that group.
class GroupCommitQueue {
 public:
  // Applies the writes in one transaction and commits it durably; answers one result per write, in
  // order, or throws. Runs on the writer thread only.
  using CommitGroup = std::function<std::vector<bool>(const std::vector<AccountWrite>&)>;

  // Enough to answer every worker of a busy front in one commit.
  static constexpr std::size_t kDefaultGroupLimit = 256;

  // At most `groupLimit` writes per transaction and twice that waiting; a caller beyond waits for room.
  explicit GroupCommitQueue(CommitGroup commit, std::size_t groupLimit = kDefaultGroupLimit);
  // Commits what is still waiting, then stops the writer thread.
  ~GroupCommitQueue();
  GroupCommitQueue(const GroupCommitQueue&) = delete;
  GroupCommitQueue& operator=(const GroupCommitQueue&) = delete;

  // Blocks until the write's group committed; its result, or the commit's exception.
  bool Submit(AccountWrite write);
  // Writes waiting for the next group (the queue's depth, for operators).
  std::size_t WaitingCount();

 private:
  struct Waiting {
    AccountWrite write;
    std::promise<bool> result;
  };

  void RunWriter();
  std::vector<Waiting> TakeGroup();

  CommitGroup _commit;
  std::size_t _groupLimit;
  std::mutex _mutex;
  std::condition_variable _arrived;
  std::condition_variable _room;
  std::deque<Waiting> _waiting;
  bool _stopping = false;
  std::thread _writer;
};

}  // namespace server
