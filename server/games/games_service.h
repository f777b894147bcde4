#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "server/accounts/rate_limiter.h"
#include "server/accounts/refusal_log.h"
#include "server/games/achievement_catalog.h"
#include "server/games/games_store.h"
#include "server/http/http_front.h"
#include "server/http/http_request.h"
#include "server/http/http_response.h"

namespace server {

struct GamesServiceOptions {
  // Every games request of one device (address), in bursts of up to three seconds' worth: a game
  // over sends a score and up to eighteen step increases at once.
  double requestsPerSecondPerDevice = 10;
  size_t maxLimitedKeys = 100'000;
  std::chrono::seconds refusalLogInterval{10};
  size_t maxLoggedPeers = 1'000;
};

// The games module: a player signs in by name; achievements gain steps up to their totals and are
// unlocked; one leaderboard keeps each player's best score, answers the top scores and the
// player's own rank. JSON over HTTP under /v1/games/ (README.md's "Games service"); a request
// from a player that never signed in, for an unknown achievement or with a malformed body is
// refused with 400 and a message naming the fault.
class GamesService {
 public:
  static constexpr size_t kMaxBodyBytes = 1024;
  static constexpr size_t kMaxPlayerNameBytes = 24;
  static constexpr int64_t kTopCount = 10;

  GamesService(GamesStore& store, const AchievementCatalog& catalog, GamesServiceOptions options);
  // Writes out the refusals not yet logged, and the totals.
  ~GamesService();
  GamesService(const GamesService&) = delete;
  GamesService& operator=(const GamesService&) = delete;

  void AddRoutes(HttpFront& front);

 private:
  using Clock = std::chrono::steady_clock;
  using Operation = std::function<nlohmann::json(const nlohmann::json&)>;

  HttpResponse Serve(const HttpRequest& request, const Operation& operation);
  nlohmann::json SignIn(const nlohmann::json& body);
  nlohmann::json AddSteps(const nlohmann::json& body);
  nlohmann::json Unlock(const nlohmann::json& body);
  nlohmann::json Achievements(const nlohmann::json& body);
  nlohmann::json SubmitScore(const nlohmann::json& body);
  nlohmann::json Leaderboard(const nlohmann::json& body);

  // The body's player, who must have signed in.
  std::string KnownPlayer(const nlohmann::json& body);
  // The body's achievement id and its total steps.
  std::pair<std::string, int64_t> KnownAchievement(const nlohmann::json& body) const;

  GamesStore& _store;
  const AchievementCatalog& _catalog;
  RateLimiter _perDevice;
  RefusalLog _refusals;
};

}  // namespace server
