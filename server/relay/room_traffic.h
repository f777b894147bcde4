#pragma once

#include <string>
#include <vector>

#include "server/relay/refusal.h"
#include "server/relay/relay_limits.h"
#include "wire/relay/relay_messages.h"

namespace server {

class Lobby;
class Outbox;
class RoomTable;
struct Session;

// What players send inside their room: the master client's open flag and properties, remote calls,
// instantiations, ownership and view state, each checked against the sender's rights and the
// relay's limits and handed on stamped with the sender. The relay's thread only.
class RoomTraffic {
 public:
  RoomTraffic(RoomTable& rooms, Lobby& lobby, Outbox& outbox, const RelayLimits& limits)
      : _rooms(rooms), _lobby(lobby), _outbox(outbox), _limits(limits) {}

  Verdict SetOpen(Session& session, const wire::relay::SetRoomOpen& request);
  Verdict SetProperties(Session& session, const wire::relay::SetRoomProperties& request);
  Verdict Call(Session& session, wire::relay::RemoteCall call);
  Verdict Instantiate(Session& session, wire::relay::Instantiate request);
  Verdict RequestOwnership(Session& session, const wire::relay::RequestOwnership& request);
  Verdict TransferOwnership(Session& session, const wire::relay::TransferOwnership& request);
  // Kept until FlushStates, a later state of the same sender replacing an earlier one.
  Verdict States(Session& session, wire::relay::ViewStates states);
  // Hands each room's latest states to its other players, once per tick.
  void FlushStates();

 private:
  Verdict CheckName(const std::string& name, const char* what) const;
  void AnnounceOwner(Session& session, int32_t viewId, int32_t owner);

  RoomTable& _rooms;
  Lobby& _lobby;
  Outbox& _outbox;
  const RelayLimits& _limits;
  std::vector<std::string> _roomsWithStates;
  std::vector<Session*> _recipients;  // reused for every call and state, so none allocates
};

}  // namespace server
