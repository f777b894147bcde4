#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// A fixed number of threads running jobs from a queue of bounded length, so a flood of requests
// is refused at once instead of piling up memory and latency.
class WorkerPool {
 public:
  WorkerPool(size_t threads, size_t maxQueuedJobs);
  ~WorkerPool();  // runs the jobs already queued, then joins the threads
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `job`; false (and `job` dropped) when the queue is full. A job must not throw.
  bool TryPost(std::function<void()> job);

 private:
  void Work();

  const size_t _maxQueuedJobs;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _jobs;
  bool _closing = false;
  std::vector<std::thread> _threads;
};

}  // namespace server
