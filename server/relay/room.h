#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wire/relay/relay_messages.h"

namespace server {

struct Session;

// A player's place in a room. A dropped player keeps it, without a session, until its deadline, and
// takes it back with its rejoin token.
struct RoomSlot {
  int32_t actor = 0;
  std::string nickName;
  std::string userId;
  std::string rejoinToken;
  Session* session = nullptr;
  std::chrono::steady_clock::time_point dropDeadline{};
};

// One room of the relay: its settings, its players' slots, its master client and its network views.
// Knows the rules of its own state; sending is the caller's. One thread.
class Room {
 public:
  using Clock = std::chrono::steady_clock;

  Room(std::string name, wire::relay::RoomSettings settings);

  const std::string& Name() const { return _name; }
  const wire::relay::RoomSettings& Settings() const { return _settings; }
  int32_t Master() const { return _master; }
  int32_t PlayerCount() const { return static_cast<int32_t>(_slots.size()); }
  bool IsFull() const;
  bool IsEmpty() const { return _slots.empty(); }
  bool IsListed() const { return _settings.isVisible; }

  RoomSlot* Slot(int32_t actor);
  // The slot whose rejoin token this is, kept for a dropped player or still held by its old link.
  RoomSlot* SlotOfRejoinToken(const std::string& rejoinToken);
  // A new slot with the next actor number; the first one makes its player the master client.
  RoomSlot& AddPlayer(Session& session, std::string rejoinToken);
  // Frees the slot for good, with its player's views. True when the master client changed.
  bool RemovePlayer(int32_t actor);
  std::vector<Session*> Sessions() const;
  // The same into `into`, cleared first: a caller on a message's path keeps one buffer for it.
  void CollectSessions(std::vector<Session*>& into) const;
  // The slots whose drop deadline has passed.
  std::vector<int32_t> ExpiredSlots(Clock::time_point now) const;

  void SetOpen(bool isOpen) { _settings.isOpen = isOpen; }
  void MergeProperties(const wire::NetTable& changed);
  // What merging `changed` would give.
  wire::NetTable MergedProperties(const wire::NetTable& changed) const;
  bool ChangesListedProperty(const wire::NetTable& changed) const;

  // The room as lobby members see it (lobby-listed properties only) or as its players do (all).
  wire::relay::RoomListing Listing(bool forLobby) const;
  std::vector<wire::relay::PlayerEntry> Players() const;
  wire::relay::PlayerEntry PlayerOf(const RoomSlot& slot) const;

  // Views: the scene's own belong to the master client unless handed to someone; instantiated ones
  // to their creator until transferred. Nothing for an id of no view.
  std::optional<int32_t> OwnerOf(int32_t viewId) const;
  // False when an id is outside the creator's range or already taken.
  bool CanInstantiate(int32_t creator, std::span<const int32_t> viewIds) const;
  void AddInstantiation(const wire::relay::Instantiate& message);
  void SetOwner(int32_t viewId, int32_t owner);
  // What a newcomer needs to build the room's live objects and know their owners.
  const std::vector<wire::relay::Instantiate>& Instantiations() const { return _instantiations; }
  std::vector<wire::relay::OwnerChanged> OwnerChanges() const;

  // Keeps the latest view state of each sender until TakeStates. True when none was waiting before.
  bool QueueStates(wire::relay::ViewStates states);
  std::vector<wire::relay::ViewStates> TakeStates();

 private:
  int32_t NextMaster() const;

  std::string _name;
  wire::relay::RoomSettings _settings;
  std::vector<RoomSlot> _slots;  // by actor number, ascending
  int32_t _master = 0;
  int32_t _nextActor = 1;
  std::vector<wire::relay::Instantiate> _instantiations;
  std::map<int32_t, int32_t> _instantiatedOwners;  // view id -> owner
  std::map<int32_t, int32_t> _sceneOwners;         // scene views handed away from the master
  std::map<int32_t, wire::relay::ViewStates> _pendingStates;  // by sender
};

}  // namespace server
