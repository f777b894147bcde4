#include "server/games/games_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "server/accounts/account_answers.h"
#include "server/http/bad_request.h"
#include "server/storage/storage_error.h"

namespace server {

namespace {

using nlohmann::json;

const json& Field(const json& body, const char* name) {
  if (!body.contains(name)) throw BadRequest(std::string("missing field \"") + name + "\"");
  return body.at(name);
}

std::string TextField(const json& body, const char* name) {
  const json& value = Field(body, name);
  if (!value.is_string()) throw BadRequest(std::string("\"") + name + "\" must be a text");
  return value.get<std::string>();
}

int64_t IntegerField(const json& body, const char* name, int64_t lowest, int64_t highest) {
  const json& value = Field(body, name);
  if (!value.is_number_integer()) throw BadRequest(std::string("\"") + name + "\" must be a whole number");
  const auto number = value.get<int64_t>();
  if (number < lowest || number > highest) {
    throw BadRequest(std::string("\"") + name + "\" must be from " + std::to_string(lowest) + " to " +
                     std::to_string(highest));
  }
  return number;
}

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
         c == '-';
}

std::string PlayerName(const json& body) {
  std::string name = TextField(body, "player");
  if (name.empty() || name.size() > GamesService::kMaxPlayerNameBytes || !std::ranges::all_of(name, IsNameCharacter) ||
      name.front() == ' ' || name.back() == ' ') {
    throw BadRequest("\"player\" must be 1 to 24 letters, digits, spaces, '_' or '-', without spaces at its ends");
  }
  return name;
}

json EntryJson(const LeaderboardEntry& entry) {
  return {{"rank", entry.rank}, {"player", entry.player}, {"score", entry.score}};
}

}  // namespace

GamesService::GamesService(GamesStore& store, const AchievementCatalog& catalog, GamesServiceOptions options)
    : _store(store),
      _catalog(catalog),
      _perDevice({.burst = 3 * options.requestsPerSecondPerDevice, .perSecond = options.requestsPerSecondPerDevice},
                 options.maxLimitedKeys),
      _refusals(options.refusalLogInterval, options.maxLoggedPeers) {}

GamesService::~GamesService() {
  _refusals.FlushAll();
  _refusals.LogTotals();
}

void GamesService::AddRoutes(HttpFront& front) {
  const auto route = [this, &front](const char* path, nlohmann::json (GamesService::*operation)(const json&)) {
    front.AddRoute(
        "POST", path,
        [this, operation](const HttpRequest& request) {
          return Serve(request, [this, operation](const json& body) { return (this->*operation)(body); });
        },
        kMaxBodyBytes);
  };
  route("/v1/games/sign-in", &GamesService::SignIn);
  route("/v1/games/achievements", &GamesService::Achievements);
  route("/v1/games/achievements/steps", &GamesService::AddSteps);
  route("/v1/games/achievements/unlock", &GamesService::Unlock);
  route("/v1/games/leaderboard", &GamesService::Leaderboard);
  route("/v1/games/leaderboard/score", &GamesService::SubmitScore);
}

HttpResponse GamesService::Serve(const HttpRequest& request, const Operation& operation) {
  const Clock::time_point now = Clock::now();
  _refusals.Flush(now);
  if (const auto wait = _perDevice.Take(request.peer, now)) {
    _refusals.Record(request.peer, RefusalKind::AddressRate, now);
    return account_answers::TooManyRequests(*wait);
  }
  try {
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) throw BadRequest("the body must be a JSON object");
    HttpResponse response;
    response.body = operation(body).dump();
    return response;
  } catch (const BadRequest& error) {
    _refusals.Record(request.peer, RefusalKind::BadRequest, now);
    return account_answers::Error(400, error.what());
  } catch (const StorageError&) {
    _refusals.Record(request.peer, RefusalKind::StorageDown, now);
    return account_answers::StorageUnavailable();
  }
}

std::string GamesService::KnownPlayer(const json& body) {
  std::string player = PlayerName(body);
  if (!_store.Knows(player)) throw BadRequest("no player \"" + player + "\" has signed in");
  return player;
}

std::pair<std::string, int64_t> GamesService::KnownAchievement(const json& body) const {
  std::string id = TextField(body, "achievement");
  const std::optional<int64_t> total = _catalog.TotalSteps(id);
  if (!total) throw BadRequest("no achievement \"" + id + "\"");
  return {std::move(id), *total};
}

json GamesService::SignIn(const json& body) {
  const std::string player = PlayerName(body);
  _store.SignIn(player);
  return {{"player", player}};
}

json GamesService::AddSteps(const json& body) {
  const std::string player = KnownPlayer(body);
  const auto [id, total] = KnownAchievement(body);
  const int64_t steps = IntegerField(body, "steps", 1, 1'000'000);
  return {{"achievement", id}, {"current", _store.AddSteps(player, id, steps, total)}, {"total", total}};
}

json GamesService::Unlock(const json& body) {
  const std::string player = KnownPlayer(body);
  const auto [id, total] = KnownAchievement(body);
  _store.Unlock(player, id);
  return {{"achievement", id}, {"unlocked", true}};
}

json GamesService::Achievements(const json& body) {
  const std::string player = KnownPlayer(body);
  const std::vector<AchievementProgress> progress = _store.Progress(player);
  json list = json::array();
  for (const AchievementDefinition& definition : _catalog.All()) {
    const auto found = std::ranges::find(progress, definition.id, &AchievementProgress::id);
    const bool stored = found != progress.end();
    list.push_back({{"id", definition.id},
                    {"current", stored ? found->currentSteps : 0},
                    {"total", definition.totalSteps},
                    {"unlocked", stored && found->unlocked}});
  }
  return {{"achievements", list}};
}

json GamesService::SubmitScore(const json& body) {
  const std::string player = KnownPlayer(body);
  const int64_t score = IntegerField(body, "score", 0, INT32_MAX);
  return {{"best", _store.SubmitScore(player, score)}};
}

json GamesService::Leaderboard(const json& body) {
  const std::string player = KnownPlayer(body);
  json top = json::array();
  for (const LeaderboardEntry& entry : _store.Top(kTopCount)) top.push_back(EntryJson(entry));
  const std::optional<LeaderboardEntry> own = _store.RankOf(player);
  return {{"top", top}, {"own", own ? EntryJson(*own) : json(nullptr)}};
}

}  // namespace server
