#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "wire/net_value.h"
#include "wire/relay/relay_error.h"
#include "wire/vectors.h"

namespace wire::relay {

// Every message between the game and the relay. Each struct lists its fields once, in Tie, in the
// order they travel; RelayCodec encodes and decodes all of them from that list alone. A message's
// kind is its number on the wire, so kinds never change or get reused.
//
// A conversation, every message on the reliable channel but ViewStates:
//   client Hello                 relay Welcome, or Refused and the link closes (reason = its code)
//   client JoinLobby             relay JoinedLobby, RoomList (one or more), LobbyStatistics; later
//                                a RoomList of the changed rooms on every change
//   client CreateRoom/JoinRoom   relay RoomEntered (then the room's Instantiate and OwnerChanged so
//                                far), RoomFailed, or SeatOffer (take the seat on another worker)
//   in a room                    PlayerEntered, PlayerLeft, MasterChanged, RoomOpenChanged,
//                                RoomPropertiesChanged, RemoteCall, Instantiate, OwnerChanged and
//                                ViewStates arrive as the room changes
//   client LeaveRoom             relay LeftRoom
// Every refused request is answered with an ErrorReport naming its kind; the state stays as it was.
enum class MessageKind : int32_t {
  // Client to relay.
  Hello = 1,
  JoinLobby = 2,
  CreateRoom = 3,
  JoinRoom = 4,
  LeaveRoom = 5,
  SetRoomOpen = 6,
  SetRoomProperties = 7,
  RequestOwnership = 8,
  TransferOwnership = 9,
  // Both ways: the relay hands them on stamped with their sender.
  RemoteCall = 10,
  Instantiate = 11,
  ViewStates = 12,
  // Relay to client.
  Welcome = 13,
  Refused = 14,
  JoinedLobby = 15,
  RoomList = 16,
  LobbyStatistics = 17,
  RoomEntered = 18,
  RoomFailed = 19,
  LeftRoom = 20,
  PlayerEntered = 21,
  PlayerLeft = 22,
  MasterChanged = 23,
  RoomOpenChanged = 24,
  RoomPropertiesChanged = 25,
  OwnerChanged = 26,
  ErrorReport = 27,
  SeatOffer = 28,
  // Client to relay, on the worker a SeatOffer named.
  TakeSeat = 29,
};

inline constexpr MessageKind kLastMessageKind = MessageKind::TakeSeat;

// For log lines and metrics: "Hello", "RemoteCall", ...
std::string_view MessageKindName(MessageKind kind);

// The first message of a connection. The relay answers Welcome, or Refused and closes the link.
struct Hello {
  static constexpr MessageKind kKind = MessageKind::Hello;
  int32_t protocolVersion = 0;
  std::string gameVersion;
  std::string userId;
  std::string nickName;
  template <class S> static auto Tie(S& m) { return std::tie(m.protocolVersion, m.gameVersion, m.userId, m.nickName); }
};

struct JoinLobby {
  static constexpr MessageKind kKind = MessageKind::JoinLobby;
  template <class S> static auto Tie(S&) { return std::tie(); }
};

struct RoomSettings {
  int32_t maxPlayers = 0;  // 0: no limit
  bool isOpen = true;
  bool isVisible = true;
  bool publishUserId = false;
  int32_t playerTtlMs = 0;
  int32_t emptyRoomTtlMs = 0;
  NetTable properties;
  std::vector<std::string> lobbyKeys;  // the properties room-list entries carry
  template <class S> static auto Tie(S& m) {
    return std::tie(m.maxPlayers, m.isOpen, m.isVisible, m.publishUserId, m.playerTtlMs, m.emptyRoomTtlMs,
                    m.properties, m.lobbyKeys);
  }
};

struct CreateRoom {
  static constexpr MessageKind kKind = MessageKind::CreateRoom;
  std::string name;
  RoomSettings settings;
  template <class S> static auto Tie(S& m) { return std::tie(m.name, m.settings); }
};

// With the rejoin token of an earlier RoomEntered, back into the slot kept since a drop; with an
// empty token (or one no kept slot has) as a newcomer.
struct JoinRoom {
  static constexpr MessageKind kKind = MessageKind::JoinRoom;
  std::string name;
  std::string rejoinToken;
  template <class S> static auto Tie(S& m) { return std::tie(m.name, m.rejoinToken); }
};

struct LeaveRoom {
  static constexpr MessageKind kKind = MessageKind::LeaveRoom;
  bool forGood = true;  // false: keep the slot for the room's player time-to-live
  template <class S> static auto Tie(S& m) { return std::tie(m.forGood); }
};

struct SetRoomOpen {
  static constexpr MessageKind kKind = MessageKind::SetRoomOpen;
  bool isOpen = true;
  template <class S> static auto Tie(S& m) { return std::tie(m.isOpen); }
};

struct SetRoomProperties {
  static constexpr MessageKind kKind = MessageKind::SetRoomProperties;
  NetTable changed;  // entries added or replaced
  template <class S> static auto Tie(S& m) { return std::tie(m.changed); }
};

struct RequestOwnership {
  static constexpr MessageKind kKind = MessageKind::RequestOwnership;
  int32_t viewId = 0;
  template <class S> static auto Tie(S& m) { return std::tie(m.viewId); }
};

struct TransferOwnership {
  static constexpr MessageKind kKind = MessageKind::TransferOwnership;
  int32_t viewId = 0;
  int32_t newOwner = 0;
  template <class S> static auto Tie(S& m) { return std::tie(m.viewId, m.newOwner); }
};

// The relay overwrites senderActor with the sender's actor number whatever the client put there.
struct RemoteCall {
  static constexpr MessageKind kKind = MessageKind::RemoteCall;
  int32_t viewId = 0;
  std::string method;
  CallTarget target = CallTarget::All;
  std::vector<NetValue> args;
  int32_t senderActor = 0;
  template <class S> static auto Tie(S& m) { return std::tie(m.viewId, m.method, m.target, m.args, m.senderActor); }
};

// The relay overwrites creatorActor with the sender's actor number.
struct Instantiate {
  static constexpr MessageKind kKind = MessageKind::Instantiate;
  std::string templateName;
  Vec3 position;
  Vec3 eulerDegrees;
  int32_t group = 0;
  std::vector<NetValue> data;
  std::vector<int32_t> viewIds;
  int32_t creatorActor = 0;
  template <class S> static auto Tie(S& m) {
    return std::tie(m.templateName, m.position, m.eulerDegrees, m.group, m.data, m.viewIds, m.creatorActor);
  }
};

// One observed view's state, world units and degrees.
struct ViewState {
  int32_t viewId = 0;
  Vec2 position;
  float rotation = 0;
  Vec2 velocity;
  template <class S> static auto Tie(S& m) { return std::tie(m.viewId, m.position, m.rotation, m.velocity); }
};

// All the views one peer owns, once per tick. sentAtMs is the sender's own clock, handed on as it
// is (receivers buffer by it; load tests measure latency with it). The relay stamps senderActor.
struct ViewStates {
  static constexpr MessageKind kKind = MessageKind::ViewStates;
  int32_t senderActor = 0;
  int32_t sentAtMs = 0;
  std::vector<ViewState> views;
  template <class S> static auto Tie(S& m) { return std::tie(m.senderActor, m.sentAtMs, m.views); }
};

struct Welcome {
  static constexpr MessageKind kKind = MessageKind::Welcome;
  int32_t protocolVersion = 0;
  template <class S> static auto Tie(S& m) { return std::tie(m.protocolVersion); }
};

// Sent just before the relay closes the connection; the reason is for the player to read.
struct Refused {
  static constexpr MessageKind kKind = MessageKind::Refused;
  RelayError code = RelayError::Malformed;
  std::string reason;
  template <class S> static auto Tie(S& m) { return std::tie(m.code, m.reason); }
};

struct JoinedLobby {
  static constexpr MessageKind kKind = MessageKind::JoinedLobby;
  template <class S> static auto Tie(S&) { return std::tie(); }
};

// A room as the lobby lists it (lobby-listed properties only) or as its players see it (all).
struct RoomListing {
  std::string name;
  int32_t playerCount = 0;
  int32_t maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  bool removed = false;  // a list entry saying the room is gone from the list
  NetTable properties;
  template <class S> static auto Tie(S& m) {
    return std::tie(m.name, m.playerCount, m.maxPlayers, m.isOpen, m.isVisible, m.removed, m.properties);
  }
};

// The first list after joining the lobby holds every listed room; later ones only the changed.
struct RoomList {
  static constexpr MessageKind kKind = MessageKind::RoomList;
  std::vector<RoomListing> rooms;
  template <class S> static auto Tie(S& m) { return std::tie(m.rooms); }
};

struct LobbyStatistics {
  static constexpr MessageKind kKind = MessageKind::LobbyStatistics;
  int32_t playerCount = 0;
  int32_t roomCount = 0;
  template <class S> static auto Tie(S& m) { return std::tie(m.playerCount, m.roomCount); }
};

struct PlayerEntry {
  int32_t actor = 0;
  std::string nickName;
  std::string userId;  // empty unless the room publishes user ids
  bool isActive = true;  // false: dropped, its slot kept for the player time-to-live
  template <class S> static auto Tie(S& m) { return std::tie(m.actor, m.nickName, m.userId, m.isActive); }
};

// After it the relay replays the room's live instantiations and ownership changes to the newcomer.
// The rejoin token is this player's secret: with it a new connection takes back the slot kept after
// a drop, within the room's player time-to-live.
struct RoomEntered {
  static constexpr MessageKind kKind = MessageKind::RoomEntered;
  RoomListing room;
  std::vector<PlayerEntry> players;
  int32_t localActor = 0;
  int32_t masterActor = 0;
  bool created = false;
  std::string rejoinToken;
  template <class S> static auto Tie(S& m) {
    return std::tie(m.room, m.players, m.localActor, m.masterActor, m.created, m.rejoinToken);
  }
};

struct RoomFailed {
  static constexpr MessageKind kKind = MessageKind::RoomFailed;
  bool creating = false;  // a CreateRoom failed; otherwise a JoinRoom
  RoomFailureCode failure = RoomFailureCode::NotFound;
  std::string message;
  template <class S> static auto Tie(S& m) { return std::tie(m.creating, m.failure, m.message); }
};

// The player is outside rooms and lobby; JoinLobby brings the room list back.
struct LeftRoom {
  static constexpr MessageKind kKind = MessageKind::LeftRoom;
  template <class S> static auto Tie(S&) { return std::tie(); }
};

struct PlayerEntered {
  static constexpr MessageKind kKind = MessageKind::PlayerEntered;
  PlayerEntry player;
  template <class S> static auto Tie(S& m) { return std::tie(m.player); }
};

struct PlayerLeft {
  static constexpr MessageKind kKind = MessageKind::PlayerLeft;
  int32_t actor = 0;
  bool forGood = true;  // false: dropped, may come back within the player time-to-live
  template <class S> static auto Tie(S& m) { return std::tie(m.actor, m.forGood); }
};

struct MasterChanged {
  static constexpr MessageKind kKind = MessageKind::MasterChanged;
  int32_t masterActor = 0;
  template <class S> static auto Tie(S& m) { return std::tie(m.masterActor); }
};

struct RoomOpenChanged {
  static constexpr MessageKind kKind = MessageKind::RoomOpenChanged;
  bool isOpen = true;
  template <class S> static auto Tie(S& m) { return std::tie(m.isOpen); }
};

struct RoomPropertiesChanged {
  static constexpr MessageKind kKind = MessageKind::RoomPropertiesChanged;
  NetTable changed;
  template <class S> static auto Tie(S& m) { return std::tie(m.changed); }
};

struct OwnerChanged {
  static constexpr MessageKind kKind = MessageKind::OwnerChanged;
  int32_t viewId = 0;
  int32_t ownerActor = 0;
  template <class S> static auto Tie(S& m) { return std::tie(m.viewId, m.ownerActor); }
};

// The answer to every refused message: which kind was refused, why, and a line for the log.
struct ErrorReport {
  static constexpr MessageKind kKind = MessageKind::ErrorReport;
  RelayError code = RelayError::Malformed;
  int32_t refusedKind = 0;  // a MessageKind, or 0 when the bytes were no message
  std::string detail;
  template <class S> static auto Tie(S& m) { return std::tie(m.code, m.refusedKind, m.detail); }
};

// The answer to CreateRoom or JoinRoom when the room lives on another worker of the relay: connect to
// host:port, send Hello, then TakeSeat with the token; the answer there is the one CreateRoom or
// JoinRoom would have had (RoomEntered or RoomFailed). The token works once, on that worker, for a
// few seconds.
struct SeatOffer {
  static constexpr MessageKind kKind = MessageKind::SeatOffer;
  bool creating = false;
  std::string roomName;
  std::string host;
  int32_t port = 0;
  std::string seatToken;
  template <class S> static auto Tie(S& m) { return std::tie(m.creating, m.roomName, m.host, m.port, m.seatToken); }
};

struct TakeSeat {
  static constexpr MessageKind kKind = MessageKind::TakeSeat;
  std::string seatToken;
  template <class S> static auto Tie(S& m) { return std::tie(m.seatToken); }
};

// In the order of their kinds: the alternative at index i has kind i + 1.
using Message = std::variant<Hello, JoinLobby, CreateRoom, JoinRoom, LeaveRoom, SetRoomOpen, SetRoomProperties,
                             RequestOwnership, TransferOwnership, RemoteCall, Instantiate, ViewStates, Welcome,
                             Refused, JoinedLobby, RoomList, LobbyStatistics, RoomEntered, RoomFailed, LeftRoom,
                             PlayerEntered, PlayerLeft, MasterChanged, RoomOpenChanged, RoomPropertiesChanged,
                             OwnerChanged, ErrorReport, SeatOffer, TakeSeat>;

MessageKind KindOf(const Message& message);

// Every message and part of one is equal to another when all its fields are.
template <class T>
concept Tied = requires(const T& m) { T::Tie(m); };

template <Tied T>
bool operator==(const T& a, const T& b) {
  return T::Tie(a) == T::Tie(b);
}

}  // namespace wire::relay
