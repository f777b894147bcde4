#include "game/gameplay/game_service_ids.h"

#include <set>
#include <stdexcept>

#include "engine/app/settings.h"

namespace game {
namespace {

GameServiceIds& Configured() {
  static GameServiceIds ids;
  return ids;
}

std::string SettingKey(const GameServiceIds::Entry& entry) { return std::string("games.") + entry.name; }

}  // namespace

const std::vector<GameServiceIds::Entry>& GameServiceIds::Table() {
  using enum AchievementKind;
  using I = GameServiceIds;
  static const std::vector<Entry> table = {
      {"achievement_goal_1x", &I::achievement_goal_1x, "Goal 1x", Goal},
      {"achievement_goal_25x", &I::achievement_goal_25x, "Goal 25x", Goal},
      {"achievement_goal_50x", &I::achievement_goal_50x, "Goal 50x", Goal},
      {"achievement_goal_100_times", &I::achievement_goal_100_times, "Goal 100x", Goal},
      {"achievement_goal_250x", &I::achievement_goal_250x, "Goal 250x", Goal},
      {"achievement_hand_ball_1x", &I::achievement_hand_ball_1x, "Hand Ball 1x", HandBall},
      {"achievement_hand_ball_10x", &I::achievement_hand_ball_10x, "Hand Ball 10x", HandBall},
      {"achievement_hand_ball_25x", &I::achievement_hand_ball_25x, "Hand Ball 25x", HandBall},
      {"achievement_hand_ball_100x", &I::achievement_hand_ball_100x, "Hand Ball 100x", HandBall},
      {"achievement_hand_ball_250x", &I::achievement_hand_ball_250x, "Hand Ball 250x", HandBall},
      {"achievement_out_1x", &I::achievement_out_1x, "Out 1x", Out},
      {"achievement_out_3x", &I::achievement_out_3x, "Out 3x", Out},
      {"achievement_out_10x", &I::achievement_out_10x, "Out 10x", Out},
      {"achievement_out_25x", &I::achievement_out_25x, "Out 25x", Out},
      {"achievement_out_50x", &I::achievement_out_50x, "Out 50x", Out},
      {"achievement_out_100x", &I::achievement_out_100x, "Out 100x", Out},
      {"achievement_out_250x", &I::achievement_out_250x, "Out 250x", Out},
      {"achievement_goal_hattrick", &I::achievement_goal_hattrick, "Hattrick", Other},
      {"leaderboard_goal_highscore", &I::leaderboard_goal_highscore, "", Leaderboard},
  };
  return table;
}

const GameServiceIds& GameServiceIds::Current() { return Configured(); }

void GameServiceIds::Configure(GameServiceIds ids) { Configured() = std::move(ids); }

void GameServiceIds::DefineSettings(engine::Settings& settings) {
  for (const Entry& entry : Table()) {
    settings.Define(SettingKey(entry), std::string(entry.name),
                    std::string("Identifier in the games service of ") +
                        (entry.kind == AchievementKind::Leaderboard ? "the high-score leaderboard"
                                                                     : std::string("the achievement \"") +
                                                                           entry.logName + "\""));
  }
}

GameServiceIds GameServiceIds::FromSettings(const engine::Settings& settings) {
  GameServiceIds ids;
  std::set<std::string> seen;
  for (const Entry& entry : Table()) {
    const std::string key = SettingKey(entry);
    const std::string& value = settings.GetString(key);
    if (value.empty()) throw std::invalid_argument("setting " + key + ": the identifier is empty");
    if (!seen.insert(value).second) {
      throw std::invalid_argument("setting " + key + ": the identifier \"" + value + "\" is used twice");
    }
    ids.*entry.value = value;
  }
  return ids;
}

std::vector<std::string> GameServiceIds::OfKind(AchievementKind kind) const {
  std::vector<std::string> ids;
  for (const Entry& entry : Table()) {
    if (entry.kind == kind) ids.push_back(this->*entry.value);
  }
  return ids;
}

std::string GameServiceIds::AchievementName(const std::string& id) const {
  if (id.empty()) return "";
  for (const Entry& entry : Table()) {
    if (entry.kind != AchievementKind::Leaderboard && this->*entry.value == id) return entry.logName;
  }
  return "";
}

}  // namespace game
