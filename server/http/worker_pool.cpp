#include "server/http/worker_pool.h"

#include <utility>

namespace server {

WorkerPool::WorkerPool(size_t threads, size_t maxQueuedJobs) : _maxQueuedJobs(maxQueuedJobs) {
  _threads.reserve(threads);
  for (size_t i = 0; i < threads; ++i) _threads.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(_mutex);
    _closing = true;
  }
  _wake.notify_all();
  for (std::thread& thread : _threads) thread.join();
}

bool WorkerPool::TryPost(std::function<void()> job) {
  {
    std::lock_guard lock(_mutex);
    if (_jobs.size() >= _maxQueuedJobs) return false;
    _jobs.push_back(std::move(job));
  }
  _wake.notify_one();
  return true;
}

void WorkerPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _closing || !_jobs.empty(); });
      if (_jobs.empty()) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    job();
  }
}

}  // namespace server
