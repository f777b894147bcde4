#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/sqlite_statement.h"
#include "server/storage/sqlite_store_file.h"

namespace server {

struct AchievementProgress {
  std::string id;
  int64_t currentSteps = 0;
  bool unlocked = false;
};

struct LeaderboardEntry {
  int64_t rank = 0;  // from 1; equal scores share the better rank
  std::string player;
  int64_t score = 0;
};

// The games module's durable state in games.sqlite: players, each achievement's steps and unlock,
// and each player's best score. Every write is its own committed transaction (the writer
// connection syncs the log fully), so an answered request survives a kill of the server.
// Thread-safe: one connection behind a mutex, since the module's requests are small.
class GamesStore {
 public:
  explicit GamesStore(const std::filesystem::path& file);

  // Records the player when new; either way the player can report from now on.
  void SignIn(const std::string& player);
  bool Knows(const std::string& player);
  // Adds steps, capped at `totalSteps`; the steps after the addition.
  int64_t AddSteps(const std::string& player, const std::string& achievement, int64_t steps, int64_t totalSteps);
  void Unlock(const std::string& player, const std::string& achievement);
  std::vector<AchievementProgress> Progress(const std::string& player);
  // Keeps the better of the stored and the given score; true when the given one is the new best.
  bool SubmitScore(const std::string& player, int64_t score);
  std::vector<LeaderboardEntry> Top(int64_t count);
  std::optional<LeaderboardEntry> RankOf(const std::string& player);

 private:
  SqliteStoreFile _file;
  SqliteStatement _addPlayer;
  SqliteStatement _findPlayer;
  SqliteStatement _addSteps;
  SqliteStatement _readSteps;
  SqliteStatement _unlock;
  SqliteStatement _progress;
  SqliteStatement _submitScore;
  SqliteStatement _top;
  SqliteStatement _rankOf;
};

}  // namespace server
