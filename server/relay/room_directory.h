#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wire/relay/relay_messages.h"

namespace server {

// Where the address of a relay worker is: clients are sent there to take a seat.
struct WorkerAddress {
  std::string host;
  uint16_t port = 0;
};

// What the relay's workers share about rooms: which worker runs each room (by name), the lobby's
// room list as a feed of changes each worker hands to its own lobby members, and each worker's
// address and load, so a new room goes to the least-loaded one. Workers touch it on room creation,
// joins and once per tick, never on a message inside a room. Every method may be called from any
// thread. In one process it is a map under a lock; across machines it would live in a shared store.
class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;

  // Claims `name` for a room on `worker`; false when a room of that name exists or is being made.
  virtual bool Reserve(const std::string& name, size_t worker) = 0;
  virtual void Release(const std::string& name) = 0;
  virtual std::optional<size_t> WorkerOf(std::string_view name) const = 0;
  virtual size_t RoomCount() const = 0;

  // A listed room's lobby entry after a change (removed: the last one of that room).
  virtual void Publish(const wire::relay::RoomListing& listing) = 0;
  // Every listed room as it is now.
  virtual std::vector<wire::relay::RoomListing> Listed() const = 0;
  // The entries published since `worker` last asked, the latest of each room, in publishing order.
  virtual std::vector<wire::relay::RoomListing> TakeChanges(size_t worker) = 0;

  virtual void SetWorker(size_t worker, WorkerAddress address) = 0;
  virtual WorkerAddress AddressOf(size_t worker) const = 0;
  // Connections on `worker`.
  virtual void SetLoad(size_t worker, uint32_t connections) = 0;
  // The worker with the fewest rooms reserved, then the fewest connections.
  virtual size_t LeastLoaded() const = 0;
  virtual uint32_t TotalLoad() const = 0;
};

}  // namespace server
