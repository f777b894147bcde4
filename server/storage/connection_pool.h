#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/storage/storage_error.h"

namespace server {

// At most `capacity` connections of type T, opened when first needed and handed to one caller at a
// time. A caller waits up to the time-out for one to come back, then gets a StorageError. A lease
// whose connection broke is dropped instead of returned, so the next caller opens a fresh one.
template <class T>
class ConnectionPool {
 public:
  using Opener = std::function<std::unique_ptr<T>()>;

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<T> connection) : _pool(pool), _connection(std::move(connection)) {}
    ~Lease() { _pool.GiveBack(std::move(_connection), _broken); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    T& operator*() const { return *_connection; }
    T* operator->() const { return _connection.get(); }
    void MarkBroken() { _broken = true; }

   private:
    ConnectionPool& _pool;
    std::unique_ptr<T> _connection;
    bool _broken = false;
  };

  ConnectionPool(Opener open, std::size_t capacity, std::chrono::milliseconds waitLimit, std::string what)
      : _open(std::move(open)), _capacity(capacity), _waitLimit(waitLimit), _what(std::move(what)) {}

  Lease Acquire() {
    std::unique_lock lock(_mutex);
    if (!_changed.wait_for(lock, _waitLimit, [this] { return !_idle.empty() || _openCount < _capacity; })) {
      throw StorageError("no " + _what + " came free within " + std::to_string(_waitLimit.count()) + " ms");
    }
    if (!_idle.empty()) {
      std::unique_ptr<T> connection = std::move(_idle.back());
      _idle.pop_back();
      return Lease(*this, std::move(connection));
    }
    ++_openCount;
    lock.unlock();
    try {
      return Lease(*this, _open());
    } catch (...) {
      GiveBack(nullptr, true);
      throw;
    }
  }

 private:
  void GiveBack(std::unique_ptr<T> connection, bool broken) {
    {
      const std::lock_guard lock(_mutex);
      if (broken || connection == nullptr) {
        --_openCount;
      } else {
        _idle.push_back(std::move(connection));
      }
    }
    _changed.notify_one();
  }

  Opener _open;
  std::size_t _capacity;
  std::chrono::milliseconds _waitLimit;
  std::string _what;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<std::unique_ptr<T>> _idle;
  std::size_t _openCount = 0;
};

}  // namespace server
