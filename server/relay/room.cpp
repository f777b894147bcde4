/*
 * Holds the state of a relay room and answers questions about it, leaving messages to the caller.
 * Slots get rising actor numbers, and a view id divided by kViewIdsPerActor gives its creator's
 * number, or 0 for a scene view. Instantiated views each have an owner entry, while scene views
 * have one only when handed away from the master. Removing a player updates slots, views and
 * master together. View states wait by sender until TakeStates empties them.
 */
#include "server/relay/room.h"

#include <algorithm>

#include "server/relay/session.h"
#include "wire/relay/relay_protocol.h"

namespace server {

using wire::relay::kViewIdsPerActor;

Room::Room(std::string name, wire::relay::RoomSettings settings)
    : _name(std::move(name)), _settings(std::move(settings)) {}

bool Room::IsFull() const {
  return _settings.maxPlayers > 0 && PlayerCount() >= _settings.maxPlayers;
}

RoomSlot* Room::Slot(int32_t actor) {
  const auto found = std::find_if(_slots.begin(), _slots.end(), [actor](const RoomSlot& s) { return s.actor == actor; });
  return found == _slots.end() ? nullptr : &*found;
}

// An empty token matches no slot, so a join without one goes on to ask for a new slot.
RoomSlot* Room::SlotOfRejoinToken(const std::string& rejoinToken) {
  const auto found = std::find_if(_slots.begin(), _slots.end(), [&rejoinToken](const RoomSlot& s) {
    return !rejoinToken.empty() && s.rejoinToken == rejoinToken;
  });
  return found == _slots.end() ? nullptr : &*found;
}

// Numbers rise and are not reused, which keeps the slots sorted and one player's view ids apart
// from a later player's. The returned reference lasts only until the next add or removal, as
// either may move the vector's elements.
RoomSlot& Room::AddPlayer(Session& session, std::string rejoinToken) {
  RoomSlot& slot =
      _slots.emplace_back(RoomSlot{_nextActor++, session.nickName, session.userId, std::move(rejoinToken), &session, {}});
  if (_master == 0) _master = slot.actor;
  return slot;
}

bool Room::RemovePlayer(int32_t actor) {
  std::erase_if(_slots, [actor](const RoomSlot& s) { return s.actor == actor; });
  std::erase_if(_instantiations, [actor](const wire::relay::Instantiate& i) { return i.creatorActor == actor; });
  // Views the leaver created go, whoever holds them now. If kViewIdsPerActor were 1000 and actor 2
  // left, view 2001 would be erased even when held by actor 3, while 3001 held by actor 2 would
  // return to actor 3 in the loop below.
  std::erase_if(_instantiatedOwners, [actor](const auto& entry) { return entry.first / kViewIdsPerActor == actor; });
  std::erase_if(_sceneOwners, [actor](const auto& entry) { return entry.second == actor; });
  // A transferred view whose holder left goes back to its creator.
  for (auto& [view, owner] : _instantiatedOwners) {
    if (owner == actor) owner = view / kViewIdsPerActor;
  }
  if (_master != actor) return false;
  _master = NextMaster();
  return _master != 0;
}

int32_t Room::NextMaster() const {
  // A connected player first, so the room keeps a master that can act.
  for (const RoomSlot& slot : _slots) {
    if (slot.session != nullptr) return slot.actor;
  }
  return _slots.empty() ? 0 : _slots.front().actor;
}

std::vector<Session*> Room::Sessions() const {
  std::vector<Session*> sessions;
  CollectSessions(sessions);
  return sessions;
}

void Room::CollectSessions(std::vector<Session*>& into) const {
  into.clear();
  for (const RoomSlot& slot : _slots) {
    if (slot.session != nullptr) into.push_back(slot.session);
  }
}

// Returns actor numbers, not pointers, because the caller frees slots while walking the result.
std::vector<int32_t> Room::ExpiredSlots(Clock::time_point now) const {
  std::vector<int32_t> expired;
  for (const RoomSlot& slot : _slots) {
    if (slot.session == nullptr && slot.dropDeadline <= now) expired.push_back(slot.actor);
  }
  return expired;
}

void Room::MergeProperties(const wire::NetTable& changed) {
  _settings.properties = MergedProperties(changed);
}

wire::NetTable Room::MergedProperties(const wire::NetTable& changed) const {
  wire::NetTable merged = _settings.properties;
  for (const auto& [key, value] : changed) merged.insert_or_assign(key, value);
  return merged;
}

bool Room::ChangesListedProperty(const wire::NetTable& changed) const {
  return std::any_of(_settings.lobbyKeys.begin(), _settings.lobbyKeys.end(),
                     [&changed](const std::string& key) { return changed.contains(key); });
}

wire::relay::RoomListing Room::Listing(bool forLobby) const {
  wire::relay::RoomListing listing{_name, PlayerCount(), _settings.maxPlayers, _settings.isOpen,
                                   _settings.isVisible, false, {}};
  if (!forLobby) {
    listing.properties = _settings.properties;
    return listing;
  }
  for (const std::string& key : _settings.lobbyKeys) {
    if (const auto found = _settings.properties.find(key); found != _settings.properties.end()) {
      listing.properties.insert_or_assign(key, found->second);
    }
  }
  return listing;
}

wire::relay::PlayerEntry Room::PlayerOf(const RoomSlot& slot) const {
  return {slot.actor, slot.nickName, _settings.publishUserId ? slot.userId : std::string(), slot.session != nullptr};
}

std::vector<wire::relay::PlayerEntry> Room::Players() const {
  std::vector<wire::relay::PlayerEntry> players;
  for (const RoomSlot& slot : _slots) players.push_back(PlayerOf(slot));
  return players;
}

std::optional<int32_t> Room::OwnerOf(int32_t viewId) const {
  if (viewId <= 0) return std::nullopt;
  // An id from 1 to kViewIdsPerActor - 1 counts as a scene view without any record that it exists;
  // an instantiated id must be in the map.
  if (viewId < kViewIdsPerActor) {
    const auto handed = _sceneOwners.find(viewId);
    return handed == _sceneOwners.end() ? _master : handed->second;
  }
  const auto found = _instantiatedOwners.find(viewId);
  if (found == _instantiatedOwners.end()) return std::nullopt;
  return found->second;
}

bool Room::CanInstantiate(int32_t creator, std::span<const int32_t> viewIds) const {
  // 64-bit arithmetic keeps a large actor number from overflowing. If kViewIdsPerActor were 1000,
  // creator 3 could use 3001 to 3999: 3000 is left out, and 4000 would divide to actor 4.
  const int64_t first = static_cast<int64_t>(creator) * kViewIdsPerActor + 1;
  const int64_t last = first + kViewIdsPerActor - 2;
  for (size_t i = 0; i < viewIds.size(); ++i) {
    const int32_t id = viewIds[i];
    if (id < first || id > last || _instantiatedOwners.contains(id)) return false;
    // Searches only the ids before this one, so in {3001, 3002, 3001} the third is refused.
    if (std::find(viewIds.begin(), viewIds.begin() + static_cast<std::ptrdiff_t>(i), id) !=
        viewIds.begin() + static_cast<std::ptrdiff_t>(i)) {
      return false;
    }
  }
  return true;
}

// Call after CanInstantiate has agreed: emplace leaves an id that is already there with its old
// owner.
void Room::AddInstantiation(const wire::relay::Instantiate& message) {
  for (int32_t id : message.viewIds) _instantiatedOwners.emplace(id, message.creatorActor);
  _instantiations.push_back(message);
}

void Room::SetOwner(int32_t viewId, int32_t owner) {
  if (viewId < kViewIdsPerActor) {
    // Giving a scene view to the master drops the entry, so the view follows later changes of
    // master instead of staying with this actor.
    if (owner == _master) {
      _sceneOwners.erase(viewId);
    } else {
      _sceneOwners.insert_or_assign(viewId, owner);
    }
    return;
  }
  _instantiatedOwners.insert_or_assign(viewId, owner);
}

std::vector<wire::relay::OwnerChanged> Room::OwnerChanges() const {
  std::vector<wire::relay::OwnerChanged> changes;
  for (const auto& [view, owner] : _sceneOwners) changes.push_back({view, owner});
  for (const auto& [view, owner] : _instantiatedOwners) {
    if (owner != view / kViewIdsPerActor) changes.push_back({view, owner});
  }
  return changes;
}

// A sender's newer message replaces its waiting one whole. The return value lets the caller list
// the room for flushing once, however many senders follow.
bool Room::QueueStates(wire::relay::ViewStates states) {
  const bool first = _pendingStates.empty();
  const int32_t sender = states.senderActor;
  _pendingStates.insert_or_assign(sender, std::move(states));
  return first;
}

std::vector<wire::relay::ViewStates> Room::TakeStates() {
  std::vector<wire::relay::ViewStates> states;
  for (auto& [sender, latest] : _pendingStates) states.push_back(std::move(latest));
  _pendingStates.clear();
  return states;
}

}  // namespace server
