#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/game_session.h"

namespace test_support {

// The coin wallet of the loaded scenes; throws when there is none.
float Wallet(GameSession& game);
// The toasts shown so far, once the bridge's UI thread has shown what it was asked to.
std::vector<std::string> ShownToasts(GameSession& game);
// One game from the title: the autopilot plays until the ball has picked up `coins` coins, then
// lets go and the idle ball rides its land up into the spikes. The coins picked up; throws when the
// game did not end within ten minutes of game time.
int32_t PlayGameForCoins(GameSession& game, int32_t coins);

}  // namespace test_support
