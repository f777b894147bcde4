/*
 * Acts as a player's device towards the games service, for tests that check what the service has
 * stored. StoredAchievement makes a fresh client, signs it in through SignInAndWait and looks the
 * achievement up, so nothing held by the client under test can colour the answer.
 */
#include "support/games_device.h"

#include <chrono>
#include <thread>

#include "support/server_process.h"

namespace test_support {

std::string GamesServiceUrl(const ServerProcess& server) {
  std::string root = server.Url("/");
  // Relies on Url("/") ending in the slash it was given.
  root.pop_back();
  return root;
}

bool SignInAndWait(platform::GamesClient& client, const std::string& player) {
  bool answered = false;
  // The callback notes only that an answer came, be it yes or no; the client's own state tells
  // which.
  client.SignIn(player, [&answered](bool) { answered = true; });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!answered && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    client.Poll();
  }
  return client.IsSignedIn();
}

std::optional<platform::AchievementState> StoredAchievement(const std::string& serviceUrl, const std::string& player,
                                                            const std::string& id) {
  platform::GamesClient device({.serverUrl = serviceUrl, .timeout = std::chrono::seconds(5)});
  if (!SignInAndWait(device, player)) return std::nullopt;
  return device.Lookup(id);
}

}  // namespace test_support
