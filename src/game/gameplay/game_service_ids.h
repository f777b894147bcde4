#pragma once

#include <string>
#include <vector>

namespace engine {
class Settings;
}

namespace game {

enum class AchievementKind { Goal, HandBall, Out, Other, Leaderboard };

// The games service's identifiers of the achievements and of the leaderboard. Their values are
// settings ("games.<name>", each defaulting to its own name), read once at start-up.
class GameServiceIds {
 public:
  // One row per identifier: the setting's name, the log name, and which report adds its steps.
  // Rows of one kind are in the order their report sends them.
  struct Entry {
    const char* name;
    std::string GameServiceIds::* value;
    const char* logName;  // "" for the leaderboard
    AchievementKind kind;
  };
  static const std::vector<Entry>& Table();

  static const GameServiceIds& Current();
  static void Configure(GameServiceIds ids);
  static void DefineSettings(engine::Settings& settings);
  // Throws std::invalid_argument naming the setting for an empty identifier or one used twice.
  static GameServiceIds FromSettings(const engine::Settings& settings);

  // The identifiers of one kind, in the order their report sends them.
  std::vector<std::string> OfKind(AchievementKind kind) const;
  // The log name of an achievement identifier; "" for an empty or unknown one.
  std::string AchievementName(const std::string& id) const;

  std::string achievement_hand_ball_10x = "achievement_hand_ball_10x";
  std::string achievement_out_50x = "achievement_out_50x";
  std::string achievement_out_10x = "achievement_out_10x";
  std::string achievement_goal_hattrick = "achievement_goal_hattrick";
  std::string achievement_out_1x = "achievement_out_1x";
  std::string achievement_out_25x = "achievement_out_25x";
  std::string leaderboard_goal_highscore = "leaderboard_goal_highscore";
  std::string achievement_hand_ball_25x = "achievement_hand_ball_25x";
  std::string achievement_goal_250x = "achievement_goal_250x";
  std::string achievement_hand_ball_250x = "achievement_hand_ball_250x";
  std::string achievement_goal_50x = "achievement_goal_50x";
  std::string achievement_goal_1x = "achievement_goal_1x";
  std::string achievement_goal_25x = "achievement_goal_25x";
  std::string achievement_hand_ball_1x = "achievement_hand_ball_1x";
  std::string achievement_out_100x = "achievement_out_100x";
  std::string achievement_out_250x = "achievement_out_250x";
  std::string achievement_hand_ball_100x = "achievement_hand_ball_100x";
  std::string achievement_out_3x = "achievement_out_3x";
  std::string achievement_goal_100_times = "achievement_goal_100_times";
};

}  // namespace game
