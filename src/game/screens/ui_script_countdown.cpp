/*
 * Runs the count before a match and shows the same number on both devices of an online race. The
 * master client of a full room calls both peers into the match, then counts and writes each number
 * to the room property "TL"; the other peer reads that property every frame instead of counting
 * itself. Two more remote calls frame the count: the first has the game set up, the last opens
 * play and ends the reading.
 */
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/audio_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/online/network_script.h"
#include "game/screens/ui_script.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"

namespace game {
namespace {
constexpr double kCountSeconds = 1.0;  // scaled game time per count

// Each number as it appears, so the counts of both devices can be compared from their logs.
void LogShownCount(int32_t count) { engine::Log::Debug("Countdown shows " + std::to_string(count)); }

}  // namespace

void UIScript::Start_Countdown() {
  SetPanel(_data.countdownPanel.Get(), false);
  // Stands there only until the first count arrives: with a countValue of 5, OnCountdown writes 5
  // in its first step.
  WriteText(_data.countdownText, "3");
}

// The names registered here are the ones RaiseToAll sends, so both must keep using the same
// constants.
void UIScript::RegisterRemoteCalls() {
  platform::NetworkView* view = PV();
  if (!view) return;  // reported in Awake
  view->RegisterRpc<>(Call_PlayerJoinedRoom_Network, [this] { Call_PlayerJoinedRoom_Network_RPC(); });
  view->RegisterRpc<>(Call_PreCountdown, [this] { Call_PreCountdown_RPC(); });
  view->RegisterRpc<>(Call_PostCountdown, [this] { Call_PostCountdown_RPC(); });
}

platform::NetworkView* UIScript::PV() {
  // Looked up on first use, and again if the weak reference has gone empty.
  if (!_pv) _pv = Object().GetComponent<platform::NetworkView>();
  return _pv.Get();
}

platform::MultiplayerService* UIScript::Network() const {
  return GetRuntime().Service<platform::MultiplayerService>();
}

bool UIScript::IsMasterClient() const {
  const platform::MultiplayerService* network = Network();
  return network && network->IsMasterClient();
}

void UIScript::RaiseToAll(const char* method, bool viaServer) {
  if (platform::NetworkView* view = PV()) {
    view->Rpc(method, viaServer ? platform::RpcTarget::AllViaServer : platform::RpcTarget::All);
  }
}

// Outside a room nothing is published, yet OnCountdown goes on with its local text.
void UIScript::PublishCount(int32_t count) const {
  platform::MultiplayerService* network = Network();
  if (network && network->InRoom()) network->SetRoomCustomProperties({{TimeLimitProperties, count}});
}

// Only the master client passes the check, so the two peers do not both raise the start.
void UIScript::PlayerJoinedRoom_Network() {
  const NetworkScript* network = NetworkScript::Instance();
  if (IsMasterClient() && network && network->IsRoomFull()) RaiseToAll(Call_PlayerJoinedRoom_Network, false);
}

void UIScript::Call_PlayerJoinedRoom_Network_RPC() {
  SetPanel(_data.waitingRoomPanel.Get(), false);
  SetPanel(_data.multiplayerPanel.Get(), false);
  SetPanel(_data.mainMenu.Get(), false);
  StopCheckPlayerAvailable();
  // With the wait over, a connection lost from here on no longer makes OnDisconnected_Network
  // bring back the create/join choice.
  StopWaiting();
  if (NetworkScript* network = NetworkScript::Instance()) network->SpawnPlayer();
  if (!IsMasterClient()) {
    RetrieveCountDown();
    return;
  }
  // OnCountdown publishes the same number in its first step, but with a countValue of 0 or less it
  // ends before publishing, and this is the only write.
  PublishCount(_data.countValue);
  StartCountDown();
}

void UIScript::StartCountDown() {
  if (_onCountdown.IsSet()) return;
  engine::TaskHandle started = StartTask("OnCountdown", OnCountdown());
  // A countdown from 0 or less ends inside StartTask; the handle is kept only while it runs.
  if (started.Running()) _onCountdown = started;
}

engine::Task UIScript::OnCountdown() {
  SetPanel(_data.countdownPanel.Get(), true);
  RaiseToAll(Call_PreCountdown, true);
  // With a countValue of 3 this shows 3, 2 and 1 for a second each and raises the closing call at
  // 0, three seconds after the start; 0 is neither shown nor published. A time scale of 0 holds
  // the count.
  for (int32_t count = _data.countValue;; --count) {
    if (count <= 0) {
      RaiseToAll(Call_PostCountdown, true);
      // Emptied from inside the task because StartCountDown refuses to start while the handle is
      // set.
      _onCountdown = {};
      co_return;
    }
    WriteText(_data.countdownText, std::to_string(count));
    LogShownCount(count);
    if (AudioScript* audio = AudioScript::Instance()) audio->PlayCountdown();
    PublishCount(count);
    co_await engine::WaitSeconds(kCountSeconds);
  }
}

void UIScript::RetrieveCountDown() {
  if (_onRetrieveCountDown.Running()) StopTask(_onRetrieveCountDown);
  _onRetrieveCountDown = StartTask("OnRetrieveCountDown", OnRetrieveCountDown());
}

// Has no end of its own: Call_PostCountdown_RPC stops it. While the room or the property is
// missing, the text stays as it was.
engine::Task UIScript::OnRetrieveCountDown() {
  SetPanel(_data.countdownPanel.Get(), true);
  bool reportedBadValue = false;
  // Empty at first, so the first number read beeps too. If "TL" goes 3, 3, 2, 1, the comparison
  // gives three beeps, not one per write or per frame.
  std::optional<int32_t> shown;
  while (true) {
    const platform::MultiplayerService* network = Network();
    const platform::RoomInfo* room = network ? network->CurrentRoom() : nullptr;
    if (const wire::NetValue* count = room ? room->Property(TimeLimitProperties) : nullptr) {
      if (count->Type() == wire::NetValueType::Int32) {
        WriteText(_data.countdownText, std::to_string(count->AsInt32()));
        // The other peer beeps as each new number arrives, as the master does when it counts.
        if (shown != count->AsInt32()) {
          shown = count->AsInt32();
          LogShownCount(*shown);
          if (AudioScript* audio = AudioScript::Instance()) audio->PlayCountdown();
        }
      } else if (!reportedBadValue) {
        engine::Log::Warning("UIScript: the room property \"TL\" is not a 32-bit integer; the count stays as shown");
        reportedBadValue = true;
      }
    }
    co_await engine::NextFrame();
  }
}

void UIScript::Call_PreCountdown_RPC() {
  if (GameControllerScript* controller = GameControllerScript::Instance()) controller->InitiateGame();
}

void UIScript::Call_PostCountdown_RPC() {
  SetPanel(_data.countdownPanel.Get(), false);
  SetPanel(_data.playMenu.Get(), true);
  if (GameControllerScript* controller = _gameCtrl.Get()) controller->PlayGame();
  if (AudioScript* audio = AudioScript::Instance()) audio->PlayKickOff();
  SetPanel(_data.tutorialScreen.Get(), true);
  // The master's count ends by itself; the other peer's reading loop has to be stopped here.
  if (!IsMasterClient()) {
    StopTask(_onRetrieveCountDown);
    _onRetrieveCountDown = {};
  }
}

}  // namespace game
