#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/task.h"
#include "platform/http/http_client.h"
#include "platform/http/http_response.h"
#include "platform/http/http_url.h"
#include "platform/http/server_url_setting.h"

namespace platform {

// Where the games service is and how long each request may take.
struct GamesClientConfiguration {
  std::string serverUrl = HttpUrl::ServerRoot(kLocalServerUrl);  // plain HTTP, without a trailing '/'
  std::chrono::milliseconds timeout{5000};
};

struct AchievementState {
  std::string id;
  int64_t currentSteps = 0;
  int64_t totalSteps = 0;
  bool unlocked = false;
};

struct LeaderboardRow {
  int64_t rank = 0;
  std::string player;
  int64_t score = 0;
};

struct LeaderboardPage {
  std::vector<LeaderboardRow> top;
  std::optional<LeaderboardRow> own;  // none before the player's first score
};

// The games service of plunkfield-server (JSON over HTTP, /v1/games/...) as the game uses it: sign
// in by a player name, sign out, report a score, add steps to and unlock achievements, read the
// achievements and the leaderboard. Requests run one after another on one worker thread; their
// callbacks run inside Poll, on the thread that polls (the main thread, once a frame), so a
// callback may touch the game. Every callback gets a success flag: a refusal, no answer or a broken
// answer is false. The achievements' steps are kept as the service last told them, so a lookup is
// at once; signing in reads them all.
class GamesClient {
 public:
  using Done = std::function<void(bool success)>;

  explicit GamesClient(GamesClientConfiguration configuration);

  // Logs each request and its answer at debug level.
  void SetDebugLog(bool on) { _debugLog = on; }

  // Signs `player` in and reads the player's achievements; signed in once both succeeded.
  void SignIn(const std::string& player, Done done);
  void SignOut();
  bool IsSignedIn() const { return !_player.empty(); }
  // The signed-in player's name; "" when signed out.
  const std::string& UserName() const { return _player; }

  void ReportScore(int64_t score, Done done);
  void AddSteps(const std::string& achievement, int64_t steps, Done done);
  void Unlock(const std::string& achievement, Done done);
  void LoadAchievements(Done done);
  void LoadLeaderboard(std::function<void(std::optional<LeaderboardPage>)> done);

  // The achievement as the service last told it; none for an id it never told.
  std::optional<AchievementState> Lookup(const std::string& achievement) const;
  // Every achievement the service told, in its order.
  const std::vector<AchievementState>& Achievements() const { return _achievements; }

  // Runs the callbacks of the answers that came.
  void Poll();
  bool HasRequestsInFlight() const { return !_inFlight.empty(); }

 private:
  // The answer's body when it is a 200 with a JSON object; none otherwise.
  using Answered = std::function<void(const std::optional<nlohmann::json>& body)>;
  struct InFlight {
    engine::Pending<HttpResponse> answer;
    Answered answered;
  };

  void Post(const char* path, const nlohmann::json& body, Answered answered);
  void Remember(const AchievementState& state);

  GamesClientConfiguration _configuration;
  bool _debugLog = false;
  std::string _player;
  std::vector<AchievementState> _achievements;
  std::vector<InFlight> _inFlight;
  HttpClient _http;
};

}  // namespace platform
