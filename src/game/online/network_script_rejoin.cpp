// NetworkScript's side of a dropped link in a room: the other player going away and coming back,
// and this peer's own way back failing.
#include <spdlog/fmt/fmt.h>

#include "engine/core/log.h"
#include "game/gameplay/player_script.h"
#include "game/online/network_script.h"
#include "platform/net/net_player.h"

namespace game {

void NetworkScript::OnPlayerAway(const platform::NetPlayer& player) {
  engine::Log::Info(fmt::format("Player {} is away", player.actorNumber));
  playerAway.Invoke(player.actorNumber);
}

void NetworkScript::OnPlayerBack(const platform::NetPlayer& player) {
  engine::Log::Info(fmt::format("Player {} is back", player.actorNumber));
  ShareOwnScore();  // the scores told while it was away never reached it
  playerBack.Invoke(player.actorNumber);
}

void NetworkScript::ShareOwnScore() {
  if (PlayerScript* ball = _ownBall.Get()) ball->ShareScore();
}

void NetworkScript::OnRejoinFailed(const std::string& reason) {
  engine::Log::Info("Rejoin failed: " + reason);
  rejoinFailed.Invoke(reason);
}

}  // namespace game
