#include "server/storage/group_commit_queue.h"

#include "server/storage/storage_error.h"

#include <exception>
#include <string>
#include <utility>

namespace server {

GroupCommitQueue::GroupCommitQueue(CommitGroup commit, std::size_t groupLimit)
    : _commit(std::move(commit)), _groupLimit(groupLimit), _writer([this] { RunWriter(); }) {}

GroupCommitQueue::~GroupCommitQueue() {
  {
    const std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _arrived.notify_one();
  _writer.join();
}

bool GroupCommitQueue::Submit(AccountWrite write) {
  std::future<bool> result;
  {
    std::unique_lock lock(_mutex);
    _room.wait(lock, [this] { return _waiting.size() < 2 * _groupLimit; });
    Waiting& waiting = _waiting.emplace_back(Waiting{std::move(write), {}});
    result = waiting.result.get_future();
  }
  _arrived.notify_one();
  return result.get();
}

std::size_t GroupCommitQueue::WaitingCount() {
  const std::lock_guard lock(_mutex);
  return _waiting.size();
}

std::vector<GroupCommitQueue::Waiting> GroupCommitQueue::TakeGroup() {
  std::unique_lock lock(_mutex);
  _arrived.wait(lock, [this] { return _stopping || !_waiting.empty(); });
  std::vector<Waiting> group;
  while (!_waiting.empty() && group.size() < _groupLimit) {
    group.push_back(std::move(_waiting.front()));
    _waiting.pop_front();
  }
  lock.unlock();
  _room.notify_all();
  return group;
}

void GroupCommitQueue::RunWriter() {
  for (;;) {
    std::vector<Waiting> group = TakeGroup();
    if (group.empty()) {
      return;  // stopping, and nothing left to commit
    }
    std::vector<AccountWrite> writes;
    writes.reserve(group.size());
    for (Waiting& waiting : group) {
      writes.push_back(std::move(waiting.write));
    }
    try {
      const std::vector<bool> results = _commit(writes);
      if (results.size() != group.size()) {
        throw StorageError("a group commit answered " + std::to_string(results.size()) + " results for " +
                           std::to_string(group.size()) + " writes");
      }
      for (std::size_t i = 0; i < group.size(); ++i) {
        group[i].result.set_value(results[i]);
      }
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      for (Waiting& waiting : group) {
        waiting.result.set_exception(error);
      }
    }
  }
}

}  // namespace server
