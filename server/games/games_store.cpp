#include "server/games/games_store.h"

#include <string_view>

namespace server {

namespace {

constexpr std::string_view kReading = "cannot read the games store";
constexpr std::string_view kWriting = "cannot write the games store";

constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS game_players (name BLOB PRIMARY KEY, created_at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS game_achievements (player BLOB NOT NULL, achievement BLOB NOT NULL,"
    " steps INTEGER NOT NULL DEFAULT 0, unlocked INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (player, achievement));"
    "CREATE TABLE IF NOT EXISTS game_scores (player BLOB PRIMARY KEY, score INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS game_scores_by_score ON game_scores (score DESC);";

}  // namespace

GamesStore::GamesStore(const std::filesystem::path& file)
    : _file(file, "games", kSchema),
      _addPlayer(_file.Connection(),
                 "INSERT INTO game_players (name, created_at) VALUES (?1, unixepoch()) ON CONFLICT DO NOTHING"),
      _findPlayer(_file.Connection(), "SELECT 1 FROM game_players WHERE name = ?1"),
      _addSteps(_file.Connection(),
                "INSERT INTO game_achievements (player, achievement, steps) VALUES (?1, ?2, MIN(?3, ?4))"
                " ON CONFLICT DO UPDATE SET steps = MIN(steps + ?3, ?4)"),
      _readSteps(_file.Connection(), "SELECT steps FROM game_achievements WHERE player = ?1 AND achievement = ?2"),
      _unlock(_file.Connection(),
              "INSERT INTO game_achievements (player, achievement, unlocked) VALUES (?1, ?2, 1)"
              " ON CONFLICT DO UPDATE SET unlocked = 1"),
      _progress(_file.Connection(), "SELECT achievement, steps, unlocked FROM game_achievements WHERE player = ?1"),
      _submitScore(_file.Connection(),
                   "INSERT INTO game_scores (player, score) VALUES (?1, ?2)"
                   " ON CONFLICT DO UPDATE SET score = excluded.score WHERE excluded.score > score"),
      _top(_file.Connection(),
           "SELECT (SELECT COUNT(*) FROM game_scores b WHERE b.score > a.score) + 1, player, score"
           " FROM game_scores a ORDER BY score DESC, player LIMIT ?1"),
      _rankOf(_file.Connection(),
              "SELECT (SELECT COUNT(*) FROM game_scores b WHERE b.score > a.score) + 1, player, score"
              " FROM game_scores a WHERE player = ?1") {}

void GamesStore::SignIn(const std::string& player) {
  const auto lock = _file.Lock();
  _addPlayer.Reset();
  _addPlayer.Bind(1, player).Step(kWriting);
  _addPlayer.Reset();
}

bool GamesStore::Knows(const std::string& player) {
  const auto lock = _file.Lock();
  _findPlayer.Reset();
  const bool known = _findPlayer.Bind(1, player).Step(kReading);
  _findPlayer.Reset();
  return known;
}

int64_t GamesStore::AddSteps(const std::string& player, const std::string& achievement, int64_t steps,
                             int64_t totalSteps) {
  const auto lock = _file.Lock();
  _addSteps.Reset();
  _addSteps.Bind(1, player).Bind(2, achievement).Bind(3, steps).Bind(4, totalSteps).Step(kWriting);
  _addSteps.Reset();
  _readSteps.Reset();
  _readSteps.Bind(1, player).Bind(2, achievement).Step(kReading);
  const int64_t current = _readSteps.Integer(0);
  _readSteps.Reset();
  return current;
}

void GamesStore::Unlock(const std::string& player, const std::string& achievement) {
  const auto lock = _file.Lock();
  _unlock.Reset();
  _unlock.Bind(1, player).Bind(2, achievement).Step(kWriting);
  _unlock.Reset();
}

std::vector<AchievementProgress> GamesStore::Progress(const std::string& player) {
  const auto lock = _file.Lock();
  std::vector<AchievementProgress> progress;
  _progress.Reset();
  _progress.Bind(1, player);
  while (_progress.Step(kReading)) {
    progress.push_back({_progress.Bytes(0), _progress.Integer(1), _progress.Integer(2) != 0});
  }
  _progress.Reset();
  return progress;
}

bool GamesStore::SubmitScore(const std::string& player, int64_t score) {
  const auto lock = _file.Lock();
  _submitScore.Reset();
  _submitScore.Bind(1, player).Bind(2, score).Step(kWriting);
  const bool best = _submitScore.Changes() > 0;
  _submitScore.Reset();
  return best;
}

std::vector<LeaderboardEntry> GamesStore::Top(int64_t count) {
  const auto lock = _file.Lock();
  std::vector<LeaderboardEntry> entries;
  _top.Reset();
  _top.Bind(1, count);
  while (_top.Step(kReading)) {
    entries.push_back({_top.Integer(0), _top.Bytes(1), _top.Integer(2)});
  }
  _top.Reset();
  return entries;
}

std::optional<LeaderboardEntry> GamesStore::RankOf(const std::string& player) {
  const auto lock = _file.Lock();
  std::optional<LeaderboardEntry> entry;
  _rankOf.Reset();
  if (_rankOf.Bind(1, player).Step(kReading)) {
    entry = LeaderboardEntry{_rankOf.Integer(0), _rankOf.Bytes(1), _rankOf.Integer(2)};
  }
  _rankOf.Reset();
  return entry;
}

}  // namespace server
