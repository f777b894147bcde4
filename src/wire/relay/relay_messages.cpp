/*
 * Maps a Message to its kind from the type it holds, and a kind to its name by a switch, so
 * neither step reads a message's fields.
 */
#include "wire/relay/relay_messages.h"

namespace wire::relay {

std::string_view MessageKindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Hello: return "Hello";
    case MessageKind::JoinLobby: return "JoinLobby";
    case MessageKind::CreateRoom: return "CreateRoom";
    case MessageKind::JoinRoom: return "JoinRoom";
    case MessageKind::LeaveRoom: return "LeaveRoom";
    case MessageKind::SetRoomOpen: return "SetRoomOpen";
    case MessageKind::SetRoomProperties: return "SetRoomProperties";
    case MessageKind::RequestOwnership: return "RequestOwnership";
    case MessageKind::TransferOwnership: return "TransferOwnership";
    case MessageKind::RemoteCall: return "RemoteCall";
    case MessageKind::Instantiate: return "Instantiate";
    case MessageKind::ViewStates: return "ViewStates";
    case MessageKind::Welcome: return "Welcome";
    case MessageKind::Refused: return "Refused";
    case MessageKind::JoinedLobby: return "JoinedLobby";
    case MessageKind::RoomList: return "RoomList";
    case MessageKind::LobbyStatistics: return "LobbyStatistics";
    case MessageKind::RoomEntered: return "RoomEntered";
    case MessageKind::RoomFailed: return "RoomFailed";
    case MessageKind::LeftRoom: return "LeftRoom";
    case MessageKind::PlayerEntered: return "PlayerEntered";
    case MessageKind::PlayerLeft: return "PlayerLeft";
    case MessageKind::MasterChanged: return "MasterChanged";
    case MessageKind::RoomOpenChanged: return "RoomOpenChanged";
    case MessageKind::RoomPropertiesChanged: return "RoomPropertiesChanged";
    case MessageKind::OwnerChanged: return "OwnerChanged";
    case MessageKind::ErrorReport: return "ErrorReport";
    case MessageKind::SeatOffer: return "SeatOffer";
    case MessageKind::TakeSeat: return "TakeSeat";
  }
  // A kind cast from a number outside 1 to 29 ends here.
  return "unknown";
}

// Every alternative of Message must have a kKind, or this does not compile. A Message holding
// JoinRoom, at index 3, gives kind 4. A variant left valueless by an exception makes std::visit
// throw std::bad_variant_access.
MessageKind KindOf(const Message& message) {
  // decay_t strips the const reference from the parameter's type, since a static member cannot be
  // named through a reference type.
  return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kKind; }, message);
}

}  // namespace wire::relay
