// The service's way back into a room after its link dropped: reconnect quietly every little while,
// take the kept slot back with the room's name (the back end adds the slot's token), and give up
// when the window has passed or the server will not have this peer back.
#include <spdlog/fmt/fmt.h>

#include "engine/core/log.h"
#include "platform/net/multiplayer_service.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Between attempts: short, since every second away is a second of the race missed.
constexpr std::chrono::milliseconds kRetryInterval{500};

long long SecondsLeft(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count();
}

}  // namespace

void MultiplayerService::StartRejoin(const std::string& roomName) {
  const Clock::time_point now = Clock::now();
  _rejoin = Rejoin{roomName, now, now};
  engine::Log::Info(fmt::format("Multiplayer: the link in room '{}' was lost; reconnecting to take the slot back "
                                "within {} ms",
                                roomName, _settings.rejoinWindow.count()));
}

void MultiplayerService::TryRejoin() {
  if (_state != ClientState::Disconnected) return;
  const Clock::time_point now = Clock::now();
  const Clock::time_point deadline = _rejoin->lostAt + _settings.rejoinWindow;
  if (now >= deadline) {
    GiveUpRejoin(fmt::format("the server could not be reached again within {} s",
                             std::chrono::duration_cast<std::chrono::seconds>(_settings.rejoinWindow).count()));
    return;
  }
  if (now < _rejoin->nextAttempt || !_online) return;
  _rejoin->nextAttempt = now + kRetryInterval;
  engine::Log::Info(fmt::format("Multiplayer: reconnecting for the slot in room '{}' ({} s left)", _rejoin->roomName,
                                SecondsLeft(deadline)));
  StartLink(*_online);
}

void MultiplayerService::OnRejoinAttemptEnded(DisconnectCause cause) {
  // Only an attempt that got as far as its OnConnectedToMaster has a disconnect to report.
  const bool wasConnected = _state != ClientState::Connecting;
  _state = ClientState::Disconnected;
  _rejoin->nextAttempt = Clock::now() + kRetryInterval;
  if (cause == DisconnectCause::ServerRefused) {
    GiveUpRejoin("the server refused the connection");
  }
  if (wasConnected) Notify("OnDisconnected", [cause](MultiplayerCallbacks& target) { target.OnDisconnected(cause); });
}

void MultiplayerService::GiveUpRejoin(const std::string& reason) {
  engine::Log::Warning(fmt::format("Multiplayer: the slot in room '{}' is lost: {}", _rejoin->roomName, reason));
  _rejoin.reset();
  Notify("OnRejoinFailed", [reason](MultiplayerCallbacks& target) { target.OnRejoinFailed(reason); });
  // Still linked after a refused join: that connection was only for the way back.
  if (_state != ClientState::Disconnected) Disconnect();
}

}  // namespace platform
