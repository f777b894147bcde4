/*
 * Lets the relay's workers share which worker has which room, which rooms are listed, and how busy
 * each worker is. A name is reserved for a worker and later released, which keeps that worker's
 * room count in step for `LeastLoaded`. Published listings update the current list and are also
 * appended to a numbered feed, from which each worker takes what it has not yet had.
 */
#include "server/relay/in_process_room_directory.h"

#include <algorithm>
#include <tuple>

namespace server {

// At least one worker, so that `LeastLoaded` has an element to return.
InProcessRoomDirectory::InProcessRoomDirectory(size_t workers) : _workers(std::max<size_t>(workers, 1)) {}

bool InProcessRoomDirectory::Reserve(const std::string& name, size_t worker) {
  const std::lock_guard lock(_mutex);
  // A taken name keeps its worker, and no count changes.
  if (!_roomWorkers.emplace(name, worker).second) return false;
  ++_workers.at(worker).rooms;
  return true;
}

void InProcessRoomDirectory::Release(const std::string& name) {
  const std::lock_guard lock(_mutex);
  const auto found = _roomWorkers.find(name);
  // Releasing an unknown name does nothing, so a second release cannot take the count below zero.
  if (found == _roomWorkers.end()) return;
  --_workers.at(found->second).rooms;
  _roomWorkers.erase(found);
}

std::optional<size_t> InProcessRoomDirectory::WorkerOf(std::string_view name) const {
  const std::lock_guard lock(_mutex);
  const auto found = _roomWorkers.find(name);
  if (found == _roomWorkers.end()) return std::nullopt;
  return found->second;
}

size_t InProcessRoomDirectory::RoomCount() const {
  const std::lock_guard lock(_mutex);
  return _roomWorkers.size();
}

void InProcessRoomDirectory::Publish(const wire::relay::RoomListing& listing) {
  const std::lock_guard lock(_mutex);
  if (listing.removed) {
    _listed.erase(listing.name);
  } else {
    _listed.insert_or_assign(listing.name, listing);
  }
  // Removals enter the feed as well, or the other workers would never learn of them. Numbers start
  // at 1, so a `fedUpTo` of 0 means nothing taken.
  _feed.emplace_back(++_lastEntry, listing);
}

// The full list as it stands; it does not move any worker's place in the feed.
std::vector<wire::relay::RoomListing> InProcessRoomDirectory::Listed() const {
  const std::lock_guard lock(_mutex);
  std::vector<wire::relay::RoomListing> listed;
  listed.reserve(_listed.size());
  for (const auto& [name, listing] : _listed) listed.push_back(listing);
  return listed;
}

std::vector<wire::relay::RoomListing> InProcessRoomDirectory::TakeChanges(size_t worker) {
  const std::lock_guard lock(_mutex);
  Worker& taker = _workers.at(worker);
  std::vector<wire::relay::RoomListing> changes;
  for (const auto& [entry, listing] : _feed) {
    if (entry <= taker.fedUpTo) continue;
    // A later entry of the same room replaces the earlier one in its place.
    const std::string& name = listing.name;
    const auto same = std::find_if(changes.begin(), changes.end(),
                                   [&name](const wire::relay::RoomListing& c) { return c.name == name; });
    // With A, B, A in the feed, the worker gets B and then the second A.
    if (same != changes.end()) changes.erase(same);
    changes.push_back(listing);
  }
  // Set before trimming, so that this worker's own progress counts.
  taker.fedUpTo = _lastEntry;
  TrimFeed();
  return changes;
}

void InProcessRoomDirectory::TrimFeed() {
  uint64_t everyoneHas = _lastEntry;
  // An entry may go once the slowest worker has it: with workers at 5 and 3, entries up to 3 are
  // dropped.
  for (const Worker& worker : _workers) everyoneHas = std::min(everyoneHas, worker.fedUpTo);
  std::erase_if(_feed, [everyoneHas](const auto& entry) { return entry.first <= everyoneHas; });
}

void InProcessRoomDirectory::SetWorker(size_t worker, WorkerAddress address) {
  const std::lock_guard lock(_mutex);
  _workers.at(worker).address = std::move(address);
}

WorkerAddress InProcessRoomDirectory::AddressOf(size_t worker) const {
  const std::lock_guard lock(_mutex);
  return _workers.at(worker).address;
}

void InProcessRoomDirectory::SetLoad(size_t worker, uint32_t connections) {
  const std::lock_guard lock(_mutex);
  _workers.at(worker).load = connections;
}

size_t InProcessRoomDirectory::LeastLoaded() const {
  const std::lock_guard lock(_mutex);
  // Rooms first: a name is reserved the moment its room is placed, so a burst of creations spreads
  // out, while connections also count the lobby's, which move on to their rooms' workers.
  const auto least = std::min_element(_workers.begin(), _workers.end(), [](const Worker& a, const Worker& b) {
    // Compares rooms, and load only when rooms are equal: 2 rooms with 50 connections goes before
    // 3 rooms with none. On a full tie the lowest index wins.
    return std::tie(a.rooms, a.load) < std::tie(b.rooms, b.load);
  });
  return static_cast<size_t>(least - _workers.begin());
}

uint32_t InProcessRoomDirectory::TotalLoad() const {
  const std::lock_guard lock(_mutex);
  uint32_t total = 0;
  for (const Worker& worker : _workers) total += worker.load;
  return total;
}

}  // namespace server
