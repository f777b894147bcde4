/*
 * Leads the player from the online button through creating or picking a room to the wait for a
 * second player. Clicks send requests to NetworkScript and switch panels at once; the answers come
 * back as its events, which are subscribed while this script is enabled. Two endless tasks run
 * beside this, one for the counts and one for the waiting caption, and each is ended through its
 * stop method. Whether the caption task runs also tells a disconnect handler that the player is
 * waiting.
 */
#include <spdlog/fmt/fmt.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_text.h"
#include "game/online/network_script.h"
#include "game/screens/room_btn.h"
#include "game/screens/ui_script.h"
#include "game/services/plugin_wrapper.h"

namespace game {
namespace {

constexpr double kAvailableSeconds = 1.0;  // scaled game time between two showings of the counts
constexpr double kWaitingSeconds = 0.5;    // scaled game time per step of the waiting caption
constexpr int32_t kWaitingSteps = 4;       // "Waiting" with 0 to 3 dots
constexpr const char* kConnectionLost = "Lost the connection to the server";

// Why the service refused a room, in the player's words.
std::string ReasonText(platform::RoomFailure failure) {
  switch (failure) {
    case platform::RoomFailure::NotFound:
      return "the room is gone";
    case platform::RoomFailure::Full:
      return "the room is full";
    case platform::RoomFailure::Closed:
      return "the room is closed";
    case platform::RoomFailure::NameTaken:
      return "a room of that name exists";
  }
  // Reached by a failure that has no case above.
  return "the server refused";
}

// Adds `handler` to `event` and returns what removes it again, safe once the manager is gone.
template <class EventT, class Handler>
std::function<void()> Subscribe(NetworkScript& network, EventT NetworkScript::*event, Handler handler) {
  // The id belongs to this one event, so the remover keeps the member pointer with it and goes
  // back to the same event.
  const auto id = (network.*event).Add(std::move(handler));
  return [manager = engine::Ref<NetworkScript>(&network), event, id] {
    if (NetworkScript* live = manager.Get()) (live->*event).Remove(id);
  };
}

}  // namespace

// The create and join buttons start unusable; OnConnected_Network enables them.
void UIScript::Start_Multiplayer() {
  SetPanel(_data.multiplayerPanel.Get(), false);
  SetPanel(_data.modeMultiplayerPanel.Get(), true);
  SetPanel(_data.roomlistPanel.Get(), false);
  SetPanel(_data.waitingRoomPanel.Get(), false);
  StopCheckPlayerAvailable();
  StopWaiting();
  SetLobbyButtonsUsable(false);
  WriteText(_data.onlineStatus, kOnlineNo);
  WriteText(_data.roomAvailableStatus, "0");
  ClearContent_Roomlist();
}

void UIScript::OnEnable() { OnEnable_Multiplayer(); }

void UIScript::OnDisable() { OnDisable_Multiplayer(); }

void UIScript::OnEnable_Multiplayer() {
  // Drops earlier subscriptions first, so enabling twice in a row does not make one event run a
  // handler twice.
  OnDisable_Multiplayer();
  NetworkScript* network = NetworkScript::Instance();
  if (!network) {
    engine::Log::Warning("UIScript: no network manager; the lobby hears no connection or room events");
    return;
  }
  const engine::Ref<UIScript> self(this);
  // Turns a method of this class into a handler for an event with whatever arguments the method
  // takes. It holds a weak reference, so an event raised after this script is gone does nothing.
  const auto call = [self](auto method) {
    return [self, method](auto&&... args) {
      if (UIScript* ui = self.Get()) (ui->*method)(args...);
    };
  };
  _lobbySubscriptions = {
      Subscribe(*network, &NetworkScript::connected, call(&UIScript::OnConnected_Network)),
      Subscribe(*network, &NetworkScript::disconnected, call(&UIScript::OnDisconnected_Network)),
      Subscribe(*network, &NetworkScript::roomListUpdate, call(&UIScript::OnRoomListUpdate_Network)),
      Subscribe(*network, &NetworkScript::playerJoinedRoom, call(&UIScript::PlayerJoinedRoom_Network)),
      Subscribe(*network, &NetworkScript::lobbyStatisticsUpdate, call(&UIScript::LobbyStatisticsUpdate)),
      Subscribe(*network, &NetworkScript::createRoomFailed, call(&UIScript::OnCreateRoomFailed_Network)),
      Subscribe(*network, &NetworkScript::joinRoomFailed, call(&UIScript::OnJoinRoomFailed_Network)),
      Subscribe(*network, &NetworkScript::reconnecting, call(&UIScript::OnReconnecting_Network)),
      Subscribe(*network, &NetworkScript::joinedRoom, call(&UIScript::OnRejoined_Network)),
      Subscribe(*network, &NetworkScript::rejoinFailed, call(&UIScript::OnRejoinFailed_Network)),
      Subscribe(*network, &NetworkScript::playerAway, call(&UIScript::OnPlayerAway_Network)),
      Subscribe(*network, &NetworkScript::playerBack, call(&UIScript::OnPlayerBack_Network)),
  };
}

// The list is emptied after the removers have run, so a second call in a row has nothing left to
// do.
void UIScript::OnDisable_Multiplayer() {
  for (const auto& remove : _lobbySubscriptions) remove();
  _lobbySubscriptions.clear();
}

void UIScript::Click_MultiplayerButton() {
  NetworkScript* network = NetworkScript::Instance();
  if (network) network->DoConnect(false);
  SetPanel(_data.multiplayerPanel.Get(), true);
  // The inner panels are set anew because an earlier visit may have left the room list or the
  // waiting panel showing.
  SetPanel(_data.modeMultiplayerPanel.Get(), true);
  SetPanel(_data.roomlistPanel.Get(), false);
  SetPanel(_data.waitingRoomPanel.Get(), false);
  // Writes 0 to both counts at once, then NetworkScript's figures as soon as it is connected.
  StartCheckPlayerAvailable();
  if (network) network->StartLogin();
  StopWaiting();
}

void UIScript::ClickClose_Multiplayer() {
  PlayButtonSound();
  SetPanel(_data.multiplayerPanel.Get(), false);
  StopCheckPlayerAvailable();
  // The player gave up the wait: the disconnect that follows is no lost connection to report.
  StopWaiting();
  if (NetworkScript* network = NetworkScript::Instance()) network->DoDisconnect();
}

// Shows the waiting panel without holding out for the service's answer. A refusal comes through
// OnCreateRoomFailed_Network, which brings the choice back; a full room comes through
// PlayerJoinedRoom_Network, which leads into the match.
void UIScript::ClickCreate_Multiplayer() {
  PlayButtonSound();
  if (NetworkScript* network = NetworkScript::Instance()) network->CreateRoom();
  SetPanel(_data.modeMultiplayerPanel.Get(), false);
  SetPanel(_data.waitingRoomPanel.Get(), true);
  StartWaiting();
}

void UIScript::ClickJoin_Multiplayer() {
  PlayButtonSound();
  SetPanel(_data.modeMultiplayerPanel.Get(), false);
  SetPanel(_data.roomlistPanel.Get(), true);
}

// Switches to the waiting panel on the request alone, as creating does; OnJoinRoomFailed_Network
// undoes it.
void UIScript::ClickRoomName(const std::string& id) {
  PlayButtonSound();
  if (NetworkScript* network = NetworkScript::Instance()) network->JoinedRoom(id);
  SetPanel(_data.roomlistPanel.Get(), false);
  SetPanel(_data.waitingRoomPanel.Get(), true);
  StartWaiting();
}

void UIScript::OnConnected_Network() {
  WriteText(_data.onlineStatus, kOnlineYes);
  SetLobbyButtonsUsable(true);
}

// A disconnect with no wait running changes only the status text and the two buttons; no toast
// appears.
void UIScript::OnDisconnected_Network() {
  WriteText(_data.onlineStatus, kOnlineNo);
  SetLobbyButtonsUsable(false);
  // No second player can arrive any more: waiting on would be a failure shown as success.
  if (_onWaiting.Running()) ReturnToChoice(kConnectionLost);
}

void UIScript::OnRoomListUpdate_Network(const std::vector<platform::RoomInfo>& cachedRoomList) {
  ClearContent_Roomlist();
  for (const platform::RoomInfo& room : cachedRoomList) {
    // The nickname is only the caption. The click carries room.name, so two rooms with the same
    // nickname still lead to different rooms.
    SpawnRoomName(NetworkScript::GetRoomProperties(PropertyList::RoomNickName, &room), room.name);
  }
}

void UIScript::LobbyStatisticsUpdate(const std::vector<platform::LobbyStatistics>& lobbyStatistics) {
  // An empty list leaves the last counts standing; otherwise only the first entry is used.
  // CheckPlayerAvailable writes the same two texts, so while it runs and is connected, its next
  // step replaces these numbers within a second of game time.
  if (lobbyStatistics.empty()) return;
  WriteText(_data.playerAvailableStatus, std::to_string(lobbyStatistics.front().playerCount));
  WriteText(_data.roomAvailableStatus, std::to_string(lobbyStatistics.front().roomCount));
}

void UIScript::OnCreateRoomFailed_Network(platform::RoomFailure failure) {
  ReturnToChoice(fmt::format("Could not create the room: {}", ReasonText(failure)));
}

void UIScript::OnJoinRoomFailed_Network(platform::RoomFailure failure) {
  ReturnToChoice(fmt::format("Could not join the room: {}", ReasonText(failure)));
}

void UIScript::ReturnToChoice(const std::string& reason) {
  // Ended first, so that a disconnect following the refusal finds no running wait and adds no
  // second toast.
  StopWaiting();
  SetPanel(_data.waitingRoomPanel.Get(), false);
  SetPanel(_data.roomlistPanel.Get(), false);
  SetPanel(_data.modeMultiplayerPanel.Get(), true);
  // Last: a bridge that cannot show it must not leave the player waiting.
  PluginWrapper::ShowToast(reason);
}

void UIScript::ClearContent_Roomlist() {
  engine::GameObject* content = _data.content_Roomlist.Get();
  if (!content) return;
  // Copied: destroying must not disturb the walk. Deactivated now so that this frame already leaves
  // them out.
  const std::vector<engine::Transform*> children = content->GetTransform().Children();
  for (engine::Transform* child : children) {
    child->Object().SetActive(false);
    GetRuntime().Destroy(child->Object());
  }
}

void UIScript::SpawnRoomName(const std::string& name, const std::string& id) {
  engine::GameObject* content = _data.content_Roomlist.Get();
  if (!content || !_data.roomnameBtn) {
    engine::Log::Error("UIScript: the room list lacks its entry template or content node");
    return;
  }
  engine::GameObject& entry = GetRuntime().Instantiate(_data.roomnameBtn);
  entry.GetTransform().SetParent(&content->GetTransform(), true);
  // Set after the parenting, so the entry ends at scale 1 relative to the content node whatever
  // the parenting did to it.
  entry.GetTransform().SetLocalScale({1, 1, 1});
  RoomBtn* caption = entry.GetComponent<RoomBtn>();
  engine::UiButton* button = entry.GetComponentInChildren<engine::UiButton>(true);
  if (!caption || !button) {
    engine::Log::Error("UIScript: the room list's entry template lacks its RoomBtn or button");
    return;
  }
  caption->SetText(name);
  const engine::Ref<UIScript> self(this);
  // The handler keeps its own copy of the id, because the caller's string need not outlive this
  // call.
  button->OnClick().Add([self, id] {
    if (UIScript* ui = self.Get()) ui->ClickRoomName(id);
  });
}

// Covers only these two buttons; the entries of the room list stay as they are.
void UIScript::SetLobbyButtonsUsable(bool usable) const {
  if (engine::UiButton* create = _data.createBtn.Get()) create->SetInteractable(usable);
  if (engine::UiButton* join = _data.joinBtn.Get()) join->SetInteractable(usable);
}

void UIScript::StartCheckPlayerAvailable() {
  // Ends the previous run, so opening the panel again does not leave two tasks writing the same
  // texts.
  StopCheckPlayerAvailable();
  _checkPlayerAvailable = StartTask("CheckPlayerAvailable", CheckPlayerAvailable());
}

void UIScript::StopCheckPlayerAvailable() {
  if (_checkPlayerAvailable.Running()) StopTask(_checkPlayerAvailable);
  _checkPlayerAvailable = engine::TaskHandle();
}

// Loops until StopCheckPlayerAvailable ends it. While the connection is down it keeps checking but
// writes nothing, so the last counts stay on show.
engine::Task UIScript::CheckPlayerAvailable() {
  WriteText(_data.playerAvailableStatus, "0");
  WriteText(_data.roomAvailableStatus, "0");
  while (true) {
    if (NetworkScript* network = NetworkScript::Instance(); network && network->IsConnected()) {
      const LoginAcc& counts = network->Data();
      WriteText(_data.playerAvailableStatus, std::to_string(counts.playerCount));
      WriteText(_data.roomAvailableStatus, std::to_string(counts.roomCount));
    }
    co_await engine::WaitSeconds(kAvailableSeconds);
  }
}

void UIScript::StartWaiting() {
  // The caption begins again without dots, and no second task writes to it.
  StopWaiting();
  _onWaiting = StartTask("OnWaiting", OnWaiting());
}

// May be called with no wait running; it then only leaves the handle empty.
void UIScript::StopWaiting() {
  if (_onWaiting.Running()) StopTask(_onWaiting);
  _onWaiting = engine::TaskHandle();
}

engine::Task UIScript::OnWaiting() {
  // The dots go 0, 1, 2, 3 and back to 0, since (3 + 1) % 4 is 0; at half a second per step one
  // round takes two seconds of game time. The loop ends only from outside, through StopWaiting.
  for (int32_t dots = 0;; dots = (dots + 1) % kWaitingSteps) {
    WriteText(_data.waitingRoom_Multiplayer, "Waiting" + std::string(static_cast<size_t>(dots), '.'));
    co_await engine::WaitSeconds(kWaitingSeconds);
  }
}

}  // namespace game
