#include "platform/games/games_client.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "engine/core/log.h"

namespace platform {

namespace {

using nlohmann::json;

std::optional<AchievementState> AchievementFrom(const json& item) {
  if (!item.is_object() || !item.contains("id") || !item["id"].is_string() || !item.contains("current") ||
      !item["current"].is_number_integer() || !item.contains("total") || !item["total"].is_number_integer()) {
    return std::nullopt;
  }
  const bool unlocked = item.contains("unlocked") && item["unlocked"].is_boolean() && item["unlocked"].get<bool>();
  return AchievementState{item["id"].get<std::string>(), item["current"].get<int64_t>(), item["total"].get<int64_t>(),
                          unlocked};
}

std::optional<LeaderboardRow> RowFrom(const json& item) {
  if (!item.is_object() || !item.contains("rank") || !item["rank"].is_number_integer() || !item.contains("player") ||
      !item["player"].is_string() || !item.contains("score") || !item["score"].is_number_integer()) {
    return std::nullopt;
  }
  return LeaderboardRow{item["rank"].get<int64_t>(), item["player"].get<std::string>(), item["score"].get<int64_t>()};
}

}  // namespace

GamesClient::GamesClient(GamesClientConfiguration configuration) : _configuration(std::move(configuration)) {}

void GamesClient::SignIn(const std::string& player, Done done) {
  Post("/v1/games/sign-in", {{"player", player}}, [this, player, done](const std::optional<json>& body) {
    if (!body) {
      done(false);
      return;
    }
    _player = player;
    LoadAchievements([this, done](bool loaded) {
      if (!loaded) _player.clear();
      done(loaded);
    });
  });
}

void GamesClient::SignOut() {
  _player.clear();
  _achievements.clear();
}

void GamesClient::ReportScore(int64_t score, Done done) {
  Post("/v1/games/leaderboard/score", {{"player", _player}, {"score", score}},
       [done](const std::optional<json>& body) { done(body.has_value()); });
}

void GamesClient::AddSteps(const std::string& achievement, int64_t steps, Done done) {
  Post("/v1/games/achievements/steps", {{"player", _player}, {"achievement", achievement}, {"steps", steps}},
       [this, achievement, done](const std::optional<json>& body) {
         if (!body || !body->contains("current") || !(*body)["current"].is_number_integer() ||
             !body->contains("total") || !(*body)["total"].is_number_integer()) {
           done(false);
           return;
         }
         AchievementState state = Lookup(achievement).value_or(AchievementState{achievement});
         state.currentSteps = (*body)["current"].get<int64_t>();
         state.totalSteps = (*body)["total"].get<int64_t>();
         Remember(state);
         done(true);
       });
}

void GamesClient::Unlock(const std::string& achievement, Done done) {
  Post("/v1/games/achievements/unlock", {{"player", _player}, {"achievement", achievement}},
       [this, achievement, done](const std::optional<json>& body) {
         if (!body) {
           done(false);
           return;
         }
         if (std::optional<AchievementState> state = Lookup(achievement)) {
           state->unlocked = true;
           Remember(*state);
         }
         done(true);
       });
}

void GamesClient::LoadAchievements(Done done) {
  Post("/v1/games/achievements", {{"player", _player}}, [this, done](const std::optional<json>& body) {
    if (!body || !body->contains("achievements") || !(*body)["achievements"].is_array()) {
      done(false);
      return;
    }
    std::vector<AchievementState> states;
    for (const json& item : (*body)["achievements"]) {
      std::optional<AchievementState> state = AchievementFrom(item);
      if (!state) {
        done(false);
        return;
      }
      states.push_back(std::move(*state));
    }
    _achievements = std::move(states);
    done(true);
  });
}

void GamesClient::LoadLeaderboard(std::function<void(std::optional<LeaderboardPage>)> done) {
  Post("/v1/games/leaderboard", {{"player", _player}}, [done](const std::optional<json>& body) {
    if (!body || !body->contains("top") || !(*body)["top"].is_array()) {
      done(std::nullopt);
      return;
    }
    LeaderboardPage page;
    for (const json& item : (*body)["top"]) {
      std::optional<LeaderboardRow> row = RowFrom(item);
      if (!row) {
        done(std::nullopt);
        return;
      }
      page.top.push_back(std::move(*row));
    }
    if (body->contains("own")) page.own = RowFrom((*body)["own"]);
    done(std::move(page));
  });
}

std::optional<AchievementState> GamesClient::Lookup(const std::string& achievement) const {
  const auto found = std::ranges::find(_achievements, achievement, &AchievementState::id);
  if (found == _achievements.end()) return std::nullopt;
  return *found;
}

void GamesClient::Remember(const AchievementState& state) {
  const auto found = std::ranges::find(_achievements, state.id, &AchievementState::id);
  if (found == _achievements.end()) {
    _achievements.push_back(state);
  } else {
    *found = state;
  }
}

void GamesClient::Post(const char* path, const json& body, Answered answered) {
  if (_debugLog) engine::Log::Debug(std::string("games service: ") + path + " " + body.dump());
  _inFlight.push_back({_http.SendAsync(HttpRequest::PostJson(_configuration.serverUrl + path, body.dump()),
                                       _configuration.timeout),
                       std::move(answered)});
}

void GamesClient::Poll() {
  // Callbacks may post more requests, which wait for the next poll.
  std::vector<InFlight> ready;
  const auto firstWaiting = std::stable_partition(_inFlight.begin(), _inFlight.end(),
                                                  [](const InFlight& request) { return request.answer.IsDone(); });
  std::move(_inFlight.begin(), firstWaiting, std::back_inserter(ready));
  _inFlight.erase(_inFlight.begin(), firstWaiting);
  for (InFlight& request : ready) {
    std::optional<json> body;
    try {
      const HttpResponse response = request.answer.await_resume();
      if (_debugLog) engine::Log::Debug("games service answered " + std::to_string(response.status) + " " + response.body);
      json parsed = json::parse(response.body, nullptr, false);
      if (response.status == 200 && parsed.is_object()) body = std::move(parsed);
    } catch (const std::exception& error) {
      if (_debugLog) engine::Log::Debug(std::string("games service: no answer: ") + error.what());
    }
    request.answered(body);
  }
}

}  // namespace platform
