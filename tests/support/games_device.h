#pragma once

#include <optional>
#include <string>

#include "platform/games/games_client.h"

namespace test_support {

class ServerProcess;

// The games service's root on `server`: its URL without the trailing '/'.
std::string GamesServiceUrl(const ServerProcess& server);
// Signs `client` in as `player` and polls it until the service answers, ten seconds at most;
// whether it is signed in then.
bool SignInAndWait(platform::GamesClient& client, const std::string& player);
// The achievement as the service at `serviceUrl` keeps it for `player`, read by a client of its own
// as another device would; none when that device cannot sign in or the service does not know the id.
std::optional<platform::AchievementState> StoredAchievement(const std::string& serviceUrl, const std::string& player,
                                                            const std::string& id);

}  // namespace test_support
