/*
 * Declares a directory whose public methods each take the lock themselves, so any worker's thread
 * may call them. Workers are named by index from 0.
 */
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/relay/room_directory.h"

namespace server {

// The room directory of one relay process: maps under one lock, for its `workers` workers.
class InProcessRoomDirectory final : public RoomDirectory {
 public:
  explicit InProcessRoomDirectory(size_t workers);

  bool Reserve(const std::string& name, size_t worker) override;
  void Release(const std::string& name) override;
  std::optional<size_t> WorkerOf(std::string_view name) const override;
  size_t RoomCount() const override;

  void Publish(const wire::relay::RoomListing& listing) override;
  std::vector<wire::relay::RoomListing> Listed() const override;
  std::vector<wire::relay::RoomListing> TakeChanges(size_t worker) override;

  void SetWorker(size_t worker, WorkerAddress address) override;
  WorkerAddress AddressOf(size_t worker) const override;
  void SetLoad(size_t worker, uint32_t connections) override;
  size_t LeastLoaded() const override;
  uint32_t TotalLoad() const override;

 private:
  struct Worker {
    WorkerAddress address;
    uint32_t load = 0;
    size_t rooms = 0;       // names reserved on it
    uint64_t fedUpTo = 0;  // the last feed entry it has taken
  };

  // The caller must hold `_mutex`, which cannot be locked twice by one thread.
  void TrimFeed();

  // Mutable so that the const readers can lock it.
  mutable std::mutex _mutex;
  // `std::less<>` allows a lookup by `string_view` without building a string.
  std::map<std::string, size_t, std::less<>> _roomWorkers;
  // Separate from the reservations: releasing a name does not remove its listing.
  std::map<std::string, wire::relay::RoomListing> _listed;
  // In rising entry number; holds only what some worker has yet to take, once trimmed.
  std::vector<std::pair<uint64_t, wire::relay::RoomListing>> _feed;
  uint64_t _lastEntry = 0;
  std::vector<Worker> _workers;
};

}  // namespace server
